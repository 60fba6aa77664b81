#pragma once

// For the trial-division test only: nothing else links this.

#include "numeric/Numeric.h"

#include <span>

namespace numeric::testing {

// A kernel's file built once more against an emulation of its instruction
// set (SIMD Everywhere), so that its code is tested on a CPU that lacks it.
// Slower than the kernel itself by far, and shipped in nothing.
struct EmulatedKernel {
    // The kernel's name in the kernel table.
    const char* name;
    // Whether some d in 2..bound divides c, every such d tried.
    bool (*hasDivisorUpTo)(Int32 c, Int32 bound);
};

// Empty where the build found no emulation (libsimde-dev) for any kernel.
std::span<const EmulatedKernel> emulatedKernels();

} // namespace numeric::testing
