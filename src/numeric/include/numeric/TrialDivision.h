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

// The ways of running the divisions, for tests and benchmarks; the program
// itself calls hasDivisorUpTo above, which picks the fastest the CPU runs.
// Plain is the straightforward c % d loop. Avx2 needs FMA as well, Avx512
// its F and BW parts; Neon runs on every 64-bit Arm CPU.
enum class DivisionKernel { Plain, Sse2, Avx2, Avx512, Neon };

// Whether this CPU (and build) can run the kernel.
bool kernelSupported(DivisionKernel kernel);

// The CPU features the kernel needs, as a reader names them ("AVX2 and FMA").
const char* kernelRequirement(DivisionKernel kernel);

// hasDivisorUpTo through one kernel alone; an unsupported one runs Plain
// instead.
bool hasDivisorUpTo(DivisionKernel kernel, Int32 c, Int32 bound);

// The kernel hasDivisorUpTo(c, bound) runs on this CPU.
DivisionKernel fastestSupportedKernel();

} // namespace numeric
