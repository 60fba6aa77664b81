#pragma once

// Trial division, the only primality test of the program: a candidate is
// divided by every integer from 2 up to its root bound, afresh each time.

#include "numeric/Numeric.h"

namespace numeric {

// Whether some d in 2..bound divides c. For c >= 2 and bound <= RootBound(c).
bool hasDivisorUpTo(Long c, Long bound);

// c >= 2 is prime when no integer from 2 to RootBound(c) divides it.
inline bool isPrimeByTrialDivision(Long c)
{
    return !hasDivisorUpTo(c, RootBound(c));
}

} // namespace numeric
