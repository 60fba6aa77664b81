#pragma once

// Trial division, the only primality test of the program: a candidate is
// divided by every integer from 2 up to its root bound, afresh each time.

#include "numeric/Numeric.h"

namespace numeric {

namespace detail {

// Whether 2, 3 or 5 divides c, each as far as bound reaches. Eleven
// candidates in fifteen have one of them as a divisor; settling those first
// spares them the call and the vector set-up.
inline bool hasSmallDivisor(Int32 c, Int32 bound)
{
    return (bound >= 2 && c % 2 == 0) || (bound >= 3 && c % 3 == 0) || (bound >= 5 && c % 5 == 0);
}

// The kernel the CPU runs, without hasSmallDivisor: whether some d in
// 2..bound divides c, every such d tried.
bool kernelHasDivisor(Int32 c, Int32 bound);

} // namespace detail

// Whether some d in 2..bound divides c. For c >= 2 and bound <= RootBound(c);
// a bound below 2 tries no divisor.
bool hasDivisorUpTo(Int32 c, Int32 bound);

// c >= 2 is prime when no integer from 2 to RootBound(c) divides it. From
// 25 on the root bound is at least 5, so the first three divisors settle
// eleven candidates in fifteen before the bound is known: they take no
// square root, which costs more than those divisions. The kernel tries every
// d, so below 25 it needs no help.
inline bool isPrimeByTrialDivision(Int32 c)
{
    if (c >= 25 && detail::hasSmallDivisor(c, 5))
        return false;
    return !detail::kernelHasDivisor(c, RootBound(c));
}

} // namespace numeric
