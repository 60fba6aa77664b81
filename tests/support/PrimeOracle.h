#pragma once

// The primes every test checks the program against, found independently of
// its trial division: a segmented sieve of Eratosthenes over the interval
// asked for, struck out by the primes up to the root of the largest 32-bit
// integer, themselves sieved once.

#include <QList>

#include <utility>

namespace testsupport {

// The primes from `lower` to `upper`, both included, in ascending order.
QList<int> sievePrimes(int lower, int upper);

bool isPrime(int n);

// The twin pairs among `primes` (ascending, all of one interval), each as
// (smaller, larger). Disjoined, a pair whose smaller prime is the larger of
// the pair counted just before is left out.
QList<std::pair<int, int>> twinPairs(const QList<int>& primes, bool disjoined);

struct PrimeCounts {
    int primes = 0;
    int pairs = 0;
};

// The primes and twin pairs from `lower` to `upper`, both included.
PrimeCounts countPrimes(int lower, int upper, bool disjoined);

} // namespace testsupport
