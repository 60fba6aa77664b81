// Runs one kernel alone, once, over the candidates of an interval that have
// no factor 2, 3 or 5, the ones the program's shortcut leaves to a kernel,
// and prints how many there are and how many are prime. It times nothing:
// it is the work for a cache simulator to watch (scripts/cache-misses.sh).
// An empty interval (LOWER above UPPER) leaves only the start-up, which
// that script subtracts.

#include "numeric/KernelHooks.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace numeric;

int main(int argc, char** argv)
{
    const testing::KernelInfo* chosen = nullptr;
    if (argc == 4) {
        for (const testing::KernelInfo& kernel : testing::kernels()) {
            if (std::string_view(argv[1]) == kernel.name)
                chosen = &kernel;
        }
    }
    char* lowerEnd = nullptr;
    char* upperEnd = nullptr;
    const long lower = argc == 4 ? std::strtol(argv[2], &lowerEnd, 10) : 0;
    const long upper = argc == 4 ? std::strtol(argv[3], &upperEnd, 10) : 0;
    if (chosen == nullptr || *lowerEnd != '\0' || *upperEnd != '\0' || lower < 2 || lower > 214749264
        || upper > 214749263) {
        std::fprintf(stderr,
                     "usage: %s KERNEL LOWER UPPER (KERNEL a kernel's name, as avx2; 2 <= LOWER, UPPER <= 214749263)\n",
                     argv[0]);
        return 2;
    }
    if (!chosen->supported) {
        std::fprintf(stderr, "%s: this CPU lacks %s\n", argv[0], chosen->requirement);
        return 2;
    }
    long candidates = 0;
    long primes = 0;
    for (Int32 c = Int32(lower); c <= Int32(upper); ++c) {
        if (c % 2 == 0 || c % 3 == 0 || c % 5 == 0)
            continue;
        ++candidates;
        primes += !hasDivisorUpTo(chosen->kernel, c, RootBound(c));
    }
    std::printf("%ld candidates, %ld primes\n", candidates, primes);
    return 0;
}
