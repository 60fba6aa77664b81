#pragma once

// For tests and benchmarks only; the program does not link this.

#include "numeric/TrialDivision.h"

namespace numeric::testing {

// Makes hasDivisorUpTo(c, bound) run this kernel (Plain where unsupported)
// until the next call, so that a benchmark times each kernel along the
// program's own path: what it would run on a CPU whose best that is.
void setDispatchedKernel(DivisionKernel kernel);

// The kernel hasDivisorUpTo(c, bound) has run since its first call.
DivisionKernel dispatchedKernel();

} // namespace numeric::testing
