#pragma once

// For tests and benchmarks only; the program does not link this.

#include "numeric/TrialDivision.h"

#include <span>

namespace numeric {

// A way of running the divisions: a row of the kernel table, as
// testing::kernels() lists it. Plain, the straightforward c % d loop, is the
// first row in every build.
enum class DivisionKernel : int { Plain = 0 };

// hasDivisorUpTo through one kernel alone, without the shortcut for 2, 3 and
// 5; an unsupported one runs Plain instead.
bool hasDivisorUpTo(DivisionKernel kernel, Int32 c, Int32 bound);

// The kernel hasDivisorUpTo(c, bound) runs on this CPU.
DivisionKernel fastestSupportedKernel();

} // namespace numeric

namespace numeric::testing {

struct KernelInfo {
    DivisionKernel kernel;
    // As the tests' rows and QUORIN_EXPECTED_KERNEL name it ("avx512").
    const char* name;
    // As a reader names it ("AVX-512") and the CPU features it needs
    // ("AVX-512 F and BW").
    const char* title;
    const char* requirement;
    // Whether this CPU and build run it.
    bool supported;
    // Whether its support is detected at run time, rather than given by the
    // architecture the build is for.
    bool detected;
};

// Every kernel of the table, also those this CPU or build lacks: Plain
// first, then each architecture's vector kernels, the slower before the
// faster.
std::span<const KernelInfo> kernels();

const KernelInfo& kernelInfo(DivisionKernel kernel);

// Makes hasDivisorUpTo(c, bound) run this kernel (Plain where unsupported)
// until the next call, so that a benchmark times each kernel along the
// program's own path: what it would run on a CPU whose best that is.
void setDispatchedKernel(DivisionKernel kernel);

// The kernel hasDivisorUpTo(c, bound) has run since its first call.
DivisionKernel dispatchedKernel();

} // namespace numeric::testing
