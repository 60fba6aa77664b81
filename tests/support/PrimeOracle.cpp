/*
 * Sieves an interval for its primes and derives the other answers from that result. sievePrimes
 * strikes out multiples of the cached base primes; isPrime and countPrimes both call it, and
 * twinPairs compares neighbours in the list it gets.
 */
#include "support/PrimeOracle.h"

#include <algorithm>
#include <vector>

namespace testsupport {

namespace {

// Every prime up to 46341, past the root of INT_MAX.
const std::vector<int>& basePrimes()
{
    static const std::vector<int> primes = [] {
        constexpr int Limit = 46341;
        std::vector<bool> composite(Limit + 1, false);
        std::vector<int> found;
        for (int n = 2; n <= Limit; ++n) {
            if (composite[size_t(n)])
                continue;
            found.push_back(n);
            for (long long m = (long long)n * n; m <= Limit; m += n)
                composite[size_t(m)] = true;
        }
        return found;
    }();
    return primes;
}

} // namespace

QList<int> sievePrimes(int lower, int upper)
{
    QList<int> primes;
    lower = std::max(lower, 2);
    // This also catches an upper below 2, and keeps the size computed next from going negative.
    if (upper < lower)
        return primes;
    std::vector<bool> composite(size_t(upper - lower + 1), false);
    for (const long long p : basePrimes()) {
        if (p * p > upper)
            break;
        // The first multiple of p inside the interval, but at least p * p so that p itself stays.
        // For lower 10 and p 3: (10 + 2) / 3 * 3 = 12.
        const long long first = std::max(p * p, (lower + p - 1) / p * p);
        for (long long m = first; m <= upper; m += p)
            composite[size_t(m - lower)] = true;
    }
    // With an int, ++n would overflow after the last pass when upper is INT_MAX.
    for (long long n = lower; n <= upper; ++n) {
        if (!composite[size_t(n - lower)])
            primes << int(n);
    }
    return primes;
}

bool isPrime(int n)
{
    return !sievePrimes(n, n).isEmpty();
}

QList<std::pair<int, int>> twinPairs(const QList<int>& primes, bool disjoined)
{
    QList<std::pair<int, int>> pairs;
    for (qsizetype i = 1; i < primes.size(); ++i) {
        const int smaller = primes[i - 1];
        if (smaller != primes[i] - 2)
            continue;
        // For 3, 5, 7 the pair (5, 7) is dropped, because (3, 5) was just kept and ends in 5.
        if (disjoined && !pairs.isEmpty() && pairs.last().second == smaller)
            continue;
        pairs.append({smaller, primes[i]});
    }
    return pairs;
}

PrimeCounts countPrimes(int lower, int upper, bool disjoined)
{
    const QList<int> primes = sievePrimes(lower, upper);
    return {int(primes.size()), int(twinPairs(primes, disjoined).size())};
}

} // namespace testsupport
