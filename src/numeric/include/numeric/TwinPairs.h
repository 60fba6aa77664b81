#pragma once

// The twin-pair rule of the prime list and the prime count, applied at each
// prime after the first of a run.

#include "numeric/Numeric.h"

namespace numeric {

// Whether the prime `candidate`, found next after `previousPrime`, closes a
// twin pair that counts. Disjoined, a pair that shares its smaller prime
// with the pair counted just before it (the one that ended at
// `lastPairEnd`) is left out: 3, 5, 7 give (3, 5) but not (5, 7).
inline bool countsAsTwinPair(Int32 candidate, Int32 previousPrime, Int32 lastPairEnd, bool disjoined)
{
    const bool twin = previousPrime == checkedSubtract(candidate, Int32{2});
    return twin && !(disjoined && lastPairEnd == previousPrime);
}

} // namespace numeric
