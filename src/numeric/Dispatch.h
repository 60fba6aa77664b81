#pragma once

// How hasDivisorUpTo reaches its kernel, shared with the test hooks alone:
// the program itself has no way to change it.

#include "numeric/TrialDivision.h"

#include <atomic>

namespace numeric::detail {

using Kernel = bool (*)(Int32 c, Int32 bound);

// The kernel's function, Plain where the CPU lacks it.
Kernel resolvedKernel(DivisionKernel kernel);

// What hasDivisorUpTo(c, bound) calls once 2, 3 and 5 are ruled out.
extern std::atomic<Kernel> dispatched;

} // namespace numeric::detail
