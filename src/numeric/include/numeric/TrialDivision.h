#pragma once

// Trial division, the only primality test of the program: a candidate is
// divided by every integer from 2 up to its root bound, afresh each time.

#include "numeric/Numeric.h"

namespace numeric {

// Whether some d in 2..bound divides c. For c >= 2 and bound <= RootBound(c);
// a bound below 2 tries no divisor.
bool hasDivisorUpTo(Int32 c, Int32 bound);

// c >= 2 is prime when no integer from 2 to RootBound(c) divides it. From
// 25 on the root bound is at least 5, so the first three divisors settle
// eleven candidates in fifteen before the bound is known: they take no
// square root, which costs more than those divisions.
inline bool isPrimeByTrialDivision(Int32 c)
{
    if (c >= 25 && (c % 2 == 0 || c % 3 == 0 || c % 5 == 0))
        return false;
    return !hasDivisorUpTo(c, RootBound(c));
}

} // namespace numeric
