#pragma once

// How many trial divisions the plain loop makes over an interval, so that a
// benchmark can give divisions per second: for each candidate c >= 2 every d
// from 2 up to its smallest prime factor or to RootBound(c), whichever comes
// first. Counted by a segmented sieve of smallest factors, not by dividing,
// so that even the whole range takes a second.

#include "numeric/Numeric.h"

#include <algorithm>
#include <cstdint>
#include <vector>

inline std::int64_t trialDivisions(numeric::Int32 lower, numeric::Int32 upper)
{
    using numeric::Int32;
    const Int32 root = numeric::RootBound(upper);
    std::vector<Int32> primes;
    std::vector<bool> composite(size_t(root) + 1, false);
    for (Int32 n = 2; n <= root; ++n) {
        if (composite[size_t(n)])
            continue;
        primes.push_back(n);
        for (Int32 multiple = n * n; multiple <= root; multiple += n)
            composite[size_t(multiple)] = true;
    }

    constexpr std::int64_t Segment = 1 << 20;
    std::vector<Int32> smallestFactor(Segment);
    std::int64_t divisions = 0;
    for (std::int64_t start = std::max(lower, Int32{2}); start <= upper; start += Segment) {
        const std::int64_t end = std::min<std::int64_t>(upper, start + Segment - 1);
        std::fill(smallestFactor.begin(), smallestFactor.end(), 0);
        for (const Int32 p : primes) {
            if (std::int64_t(p) * p > end)
                break;
            const std::int64_t from = std::max<std::int64_t>(std::int64_t(p) * p, (start + p - 1) / p * p);
            for (std::int64_t m = from; m <= end; m += p) {
                if (smallestFactor[size_t(m - start)] == 0)
                    smallestFactor[size_t(m - start)] = p;
            }
        }
        for (std::int64_t c = start; c <= end; ++c) {
            const Int32 bound = numeric::RootBound(Int32(c));
            const Int32 factor = smallestFactor[size_t(c - start)];
            divisions += factor != 0 ? factor - 1 : std::max(bound - 1, 0);
        }
    }
    return divisions;
}
