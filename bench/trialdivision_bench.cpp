// Times trial division over a live count's bottom and top intervals: the
// plain c % d loop and every vector kernel the CPU runs, alone and as the
// program's primality test (after its shortcut for 2, 3 and 5), with trial
// divisions per second. The kernels take turns, best of several rounds.
// Exits non-zero when any two disagree on a count.

#include "TrialDivisions.h"
#include "numeric/KernelHooks.h"
#include "numeric/TrialDivision.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace numeric;

namespace {

struct Interval {
    Int32 lower;
    Int32 upper;
    int rounds;
};

struct Timing {
    double seconds = 1e9;
    Int32 primes = 0;
};

template <class IsPrime> void timeCount(IsPrime isPrime, Interval interval, Timing& best)
{
    const auto start = std::chrono::steady_clock::now();
    Int32 primes = 0;
    for (Int32 c = std::max(interval.lower, Int32{2}); c <= interval.upper; ++c)
        primes += isPrime(c);
    const auto end = std::chrono::steady_clock::now();
    // The count is printed and compared, so none of the work can be dropped.
    best.seconds = std::min(best.seconds, std::chrono::duration<double>(end - start).count());
    best.primes = primes;
}

struct Row {
    std::string name;
    DivisionKernel kernel;
    bool alone; // without the program's shortcut
    Timing timing;
};

} // namespace

int main()
{
    const Interval intervals[] = {{1, 10000000, 5}, {214649264, 214749263, 21}};
    bool agree = true;
    for (const Interval interval : intervals) {
        const std::int64_t divisions = trialDivisions(interval.lower, interval.upper);
        std::printf("[%d, %d]: %lld trial divisions\n", interval.lower, interval.upper, (long long)divisions);
        auto print = [&](const char* name, const Timing& timing, const Timing& plain) {
            std::printf("  %-30s %8.4f s %8d primes %6.2f G divisions/s   plain/this %6.2f\n", name, timing.seconds,
                        timing.primes, divisions / timing.seconds / 1e9, plain.seconds / timing.seconds);
            if (timing.primes != plain.primes) {
                std::printf("  ** %s counts %d primes, the plain loop %d\n", name, timing.primes, plain.primes);
                agree = false;
            }
        };

        Timing plain;
        timeCount([](Int32 c) { return !hasDivisorUpTo(DivisionKernel::Plain, c, RootBound(c)); }, interval, plain);
        print("plain c % d loop", plain, plain);

        std::vector<Row> rows;
        for (const testing::KernelInfo& kernel : testing::kernels()) {
            if (kernel.kernel == DivisionKernel::Plain)
                continue;
            const std::string alone = std::string(kernel.title) + " kernel alone";
            if (!kernel.supported) {
                std::printf("  %-30s not run: this CPU lacks %s\n", alone.c_str(), kernel.requirement);
                continue;
            }
            rows.push_back({alone, kernel.kernel, true, {}});
            rows.push_back({std::string("test with the ") + kernel.title + " kernel", kernel.kernel, false, {}});
        }
        for (int round = 0; round < interval.rounds; ++round) {
            for (Row& row : rows) {
                if (row.alone) {
                    const DivisionKernel kernel = row.kernel;
                    timeCount([kernel](Int32 c) { return !hasDivisorUpTo(kernel, c, RootBound(c)); }, interval,
                              row.timing);
                } else {
                    testing::setDispatchedKernel(row.kernel);
                    timeCount([](Int32 c) { return isPrimeByTrialDivision(c); }, interval, row.timing);
                    testing::setDispatchedKernel(fastestSupportedKernel());
                }
            }
        }
        for (const Row& row : rows)
            print(row.name.c_str(), row.timing, plain);
        std::printf("  (best of %d rounds, taking turns; the program runs the %s kernel)\n\n", interval.rounds,
                    testing::kernelInfo(fastestSupportedKernel()).title);
    }
    return agree ? 0 : 1;
}
