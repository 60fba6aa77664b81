// Times trial division over a live count's bottom and top intervals: the
// plain c % d loop and every vector kernel the CPU runs, alone and as the
// program's primality test (after its shortcut for 2, 3 and 5), with trial
// divisions per second and per clock cycle. The kernels take turns, best of
// several rounds. The goals are ratios measured in the same run: kernel
// against kernel, and divisions against the core's own clock, so that they
// hold on a machine of any speed. On the top interval each kernel alone is
// also timed on its primes and on its composites apart. With
// --by-root-bound it prints instead each kernel's divisions a cycle on the
// primes of one root bound after another. Exits non-zero when any two
// disagree on a count.

#include "TrialDivisions.h"
#include "numeric/KernelHooks.h"
#include "numeric/TrialDivision.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using namespace numeric;

namespace {

struct Interval {
    Int32 lower;
    Int32 upper;
    int rounds;
    bool longRoots; // root bounds near the program's largest
};

// The start of 1e9 seconds loses to any real time, so the first round needs no special case.
// primes is from the latest round, not necessarily the fastest one.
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

// Clock cycles a second of the core this runs on, from a chain of dependent
// adds, one a cycle on every core the kernels serve; the fastest of a few
// tries, the clock rising under load. 0 where there is no such chain here.
double cyclesPerSecond()
{
#if defined(__x86_64__) || defined(__aarch64__)
    constexpr long Rounds = 25000000;
    double best = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        long chain = 0;
        const auto start = std::chrono::steady_clock::now();
        for (long round = 0; round < Rounds; ++round) {
#if defined(__x86_64__)
            asm volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
                         "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
                         : "+r"(chain));
#else
            asm volatile("add %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1\n\t"
                         "add %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1"
                         : "+r"(chain));
#endif
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, 8.0 * Rounds / seconds);
    }
    return best;
#else
    return 0;
#endif
}

// A goal: how many times as fast as the kernel `than` the kernel `of` is,
// both as the program's test, or where than is "clock", how many divisions
// a cycle `of` makes, that one where the root bounds are long. Kernels as
// the kernel table names them.
struct Goal {
    const char* of;
    const char* than;
    double atLeast;
    const char* why;
};

// What each kernel is for. AVX2 is the kernel of most desktop CPUs; its
// loop's instructions allow about 7.8 divisions a cycle on a Zen 3 core.
constexpr Goal Goals[] = {
    {"avx2", "sse2", 2.0, "twice the lanes, and fused"},
    {"avx512", "avx2", 1.4, "twice the lanes"},
    {"avx2", "clock", 5.0, "Zen 3 and later"},
};

// Candidates with the root bound each is tried to, worked out beforehand so
// that a timing holds the kernel alone.
struct Candidate {
    Int32 c;
    Int32 bound;
};

// One round of a kernel alone over the candidates, `repeats` times, into
// best; returns in how many of the last pass it found a divisor.
Int32 timeKernel(DivisionKernel kernel, const std::vector<Candidate>& candidates, int repeats, double& best)
{
    const auto start = std::chrono::steady_clock::now();
    Int32 found = 0;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        found = 0;
        for (const Candidate& candidate : candidates)
            found += hasDivisorUpTo(kernel, candidate.c, candidate.bound);
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return found;
}

// The two kinds of work a long interval holds, timed apart for each kernel
// alone: its primes, every divisor up to the root bound in full blocks,
// and the composites the program's shortcut leaves to the kernel (no factor
// 2, 3 or 5), which end at their least factor. A change that speeds one up
// can slow the other down. Returns whether every kernel found what the
// plain loop found.
bool timeApart(Interval interval, const std::vector<Row>& rows, double clock)
{
    std::vector<Candidate> primes;
    std::vector<Candidate> composites;
    std::int64_t primeDivisions = 0;
    for (Int32 c = std::max(interval.lower, Int32{2}); c <= interval.upper; ++c) {
        const Candidate candidate{c, RootBound(c)};
        if (!hasDivisorUpTo(DivisionKernel::Plain, c, candidate.bound)) {
            primes.push_back(candidate);
            primeDivisions += candidate.bound - 1;
        } else if (c % 2 != 0 && c % 3 != 0 && c % 5 != 0) {
            composites.push_back(candidate);
        }
    }
    std::printf("  its %zu primes and its %zu composites without a factor 2, 3 or 5, apart:\n", primes.size(),
                composites.size());
    struct Apart {
        DivisionKernel kernel;
        double primes = 1e9;
        double composites = 1e9;
    };
    std::vector<Apart> aparts;
    for (const Row& row : rows) {
        if (row.alone)
            aparts.push_back({row.kernel});
    }
    bool agree = true;
    for (int round = 0; round < interval.rounds; ++round) {
        for (Apart& apart : aparts) {
            agree &= timeKernel(apart.kernel, primes, 1, apart.primes) == 0;
            agree &= timeKernel(apart.kernel, composites, 1, apart.composites) == Int32(composites.size());
        }
    }
    for (const Apart& apart : aparts) {
        const char* title = testing::kernelInfo(apart.kernel).title;
        const std::string onPrimes = std::string(title) + " kernel on the primes";
        const std::string onComposites = std::string(title) + " kernel on the composites";
        std::printf("  %-32s %9.5f s  %5.2f divisions a cycle\n", onPrimes.c_str(), apart.primes,
                    clock > 0 ? primeDivisions / apart.primes / clock : 0.0);
        std::printf("  %-32s %9.5f s  %5.0f cycles each\n", onComposites.c_str(), apart.composites,
                    clock * apart.composites / double(std::max<size_t>(composites.size(), 1)));
    }
    if (!agree)
        std::printf("  ** a kernel found a divisor of a prime, or none of a composite\n");
    std::printf("\n");
    return agree;
}

// Each kernel's divisions a cycle on the primes of one root bound, for
// bounds up to the program's largest: where a core's first-level cache
// stops holding the reciprocals a candidate reads, the rate falls. Returns
// whether every kernel found them prime.
bool byRootBound(double clock)
{
    std::vector<DivisionKernel> kernels;
    std::printf("divisions a cycle on the primes of each root bound, each kernel alone, best of 7:\n  %10s",
                "root bound");
    for (const testing::KernelInfo& kernel : testing::kernels()) {
        if (kernel.kernel != DivisionKernel::Plain && kernel.supported) {
            kernels.push_back(kernel.kernel);
            std::printf(" %8s", kernel.title);
        }
    }
    std::printf("\n");
    bool agree = true;
    const Int32 largest = RootBound(214749263);
    for (Int32 bound = 1000;; bound = std::min(bound + 1000, largest)) {
        std::vector<Candidate> primes;
        for (Int32 c = bound * (bound - 1) + 1; RootBound(c) == bound; ++c) {
            if (!hasDivisorUpTo(DivisionKernel::Plain, c, bound))
                primes.push_back({c, bound});
        }
        // Some 10^7 divisions a round, so that a small bound's round is not
        // lost in the clock's resolution.
        const std::int64_t divisions = std::int64_t(primes.size()) * (bound - 1);
        const int repeats = int(std::max<std::int64_t>(1, 10000000 / divisions));
        std::printf("  %10d", bound);
        for (const DivisionKernel kernel : kernels) {
            double best = 1e9;
            for (int round = 0; round < 7; ++round)
                agree &= timeKernel(kernel, primes, repeats, best) == 0;
            std::printf(" %8.2f", clock > 0 ? double(divisions) * repeats / best / clock : 0.0);
        }
        std::printf("\n");
        if (bound == largest)
            break;
    }
    if (!agree)
        std::printf("** a kernel found a divisor of a prime\n");
    return agree;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && std::string_view(argv[1]) != "--by-root-bound")) {
        std::fprintf(stderr, "usage: %s [--by-root-bound]\n", argv[0]);
        return 2;
    }
    const double clock = cyclesPerSecond();
    if (clock > 0)
        std::printf("core clock about %.2f GHz (a chain of dependent adds)\n\n", clock / 1e9);
    if (argc == 2)
        return byRootBound(clock) ? 0 : 1;
    const Interval intervals[] = {{1, 10000000, 5, false}, {214649264, 214749263, 21, true}};
    bool agree = true;
    for (const Interval interval : intervals) {
        const std::int64_t divisions = trialDivisions(interval.lower, interval.upper);
        std::printf("[%d, %d]: %lld trial divisions\n", interval.lower, interval.upper, (long long)divisions);
        auto perCycle = [&](const Timing& timing) { return clock > 0 ? divisions / timing.seconds / clock : 0.0; };
        auto print = [&](const char* name, const Timing& timing, const Timing& plain) {
            std::printf("  %-30s %9.5f s %8d primes %6.2f G divisions/s %5.2f a cycle   plain/this %6.2f\n", name,
                        timing.seconds, timing.primes, divisions / timing.seconds / 1e9, perCycle(timing),
                        plain.seconds / timing.seconds);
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
        // The goals whose kernels both ran, on the program's tests.
        auto test = [&](std::string_view name) -> const Row* {
            for (const Row& row : rows) {
                if (!row.alone && testing::kernelInfo(row.kernel).name == name)
                    return &row;
            }
            return nullptr;
        };
        for (const Goal& goal : Goals) {
            const Row* of = test(goal.of);
            if (!of)
                continue;
            const char* title = testing::kernelInfo(of->kernel).title;
            if (goal.than == std::string_view("clock")) {
                if (clock > 0 && interval.longRoots)
                    std::printf("  goal: %s %.2f divisions a cycle (at least %.1f, %s)\n", title, perCycle(of->timing),
                                goal.atLeast, goal.why);
            } else if (const Row* than = test(goal.than)) {
                std::printf("  goal: %s / %s = %.2f times as fast (at least %.1f: %s)\n", title,
                            testing::kernelInfo(than->kernel).title, than->timing.seconds / of->timing.seconds,
                            goal.atLeast, goal.why);
            }
        }
        std::printf("  (best of %d rounds, taking turns; the program runs the %s kernel)\n\n", interval.rounds,
                    testing::kernelInfo(fastestSupportedKernel()).title);
        if (interval.longRoots && !timeApart(interval, rows, clock))
            agree = false;
    }
    return agree ? 0 : 1;
}
