// Times trial division over a live count's bottom and top intervals: the
// plain c % d loop, the dispatched isPrimeByTrialDivision and every vector
// kernel the CPU runs. Exits non-zero when any two disagree on a count.

#include "numeric/TrialDivision.h"

#include <chrono>
#include <cstdio>

using namespace numeric;

namespace {

struct Interval {
    Int32 lower;
    Int32 upper;
};

struct Timing {
    double seconds;
    Int32 primes;
};

template <class IsPrime>
Timing timeCount(IsPrime isPrime, Interval interval)
{
    const auto start = std::chrono::steady_clock::now();
    Int32 primes = 0;
    for (Int32 c = interval.lower; c <= interval.upper; ++c) {
        if (c >= 2 && isPrime(c))
            ++primes;
    }
    const auto end = std::chrono::steady_clock::now();
    // The count is printed and compared, so none of the work can be dropped.
    return {std::chrono::duration<double>(end - start).count(), primes};
}

Timing timeKernel(DivisionKernel kernel, Interval interval)
{
    return timeCount([kernel](Int32 c) { return !hasDivisorUpTo(kernel, c, RootBound(c)); }, interval);
}

void print(const char* name, Timing timing, const Timing* plain)
{
    std::printf("  %-24s %8.3f s %9d primes", name, timing.seconds, timing.primes);
    if (plain)
        std::printf("   plain/kernel %6.2f", plain->seconds / timing.seconds);
    std::printf("\n");
}

} // namespace

int main()
{
    struct Named {
        const char* name;
        DivisionKernel kernel;
    };
    const Named vectorKernels[] = {{"Sse2 kernel", DivisionKernel::Sse2}, {"Avx2 kernel", DivisionKernel::Avx2}};
    const Interval intervals[] = {{1, 10000000}, {214649264, 214749263}};

    bool agree = true;
    auto compare = [&](const char* name, Timing timing, const Timing& plain) {
        print(name, timing, &plain);
        if (timing.primes != plain.primes) {
            std::printf("  ** %s counts %d primes, the plain loop %d\n", name, timing.primes, plain.primes);
            agree = false;
        }
    };

    for (const Interval interval : intervals) {
        std::printf("[%d, %d]\n", interval.lower, interval.upper);
        const Timing plain = timeKernel(DivisionKernel::Plain, interval);
        print("plain c % d loop", plain, nullptr);
        compare("isPrimeByTrialDivision", timeCount([](Int32 c) { return isPrimeByTrialDivision(c); }, interval),
                plain);
        for (const Named& named : vectorKernels) {
            if (kernelSupported(named.kernel))
                compare(named.name, timeKernel(named.kernel, interval), plain);
            else
                std::printf("  %-24s not supported by this CPU\n", named.name);
        }
    }
    return agree ? 0 : 1;
}
