#pragma once

// How hasDivisorUpTo reaches its kernel, shared with the test hooks alone:
// the program itself has no way to change it.

#include "numeric/TrialDivision.h"

#include <atomic>
#include <span>

namespace numeric::detail {

using Kernel = bool (*)(Int32 c, Int32 bound);

// One division kernel: a row of the kernel table, which the dispatch, the
// test hooks, the tests and the benchmarks all read.
struct KernelRow {
    // How the tests' rows, the benchmarks and QUORIN_EXPECTED_KERNEL name it.
    const char* name;
    // How a reader names it, and the CPU features it needs.
    const char* title;
    const char* requirement;
    // Whether this CPU has those features; nullptr where every CPU the
    // build is for has them.
    bool (*cpuRuns)();
    // nullptr where the build is for another architecture.
    Kernel entry;
};

// Every kernel, also those of other architectures: Plain, the c % d loop,
// first, then each architecture's vector kernels, the slower before the
// faster. The dispatch runs the last one the CPU runs.
std::span<const KernelRow> kernelTable();

// Whether this CPU and build run the kernel of that row.
bool kernelSupported(int row);

// The function of that row, Plain's where the CPU lacks it.
Kernel resolvedKernel(int row);

// The row the dispatch picks.
int fastestKernel();

// What hasDivisorUpTo(c, bound) calls once 2, 3 and 5 are ruled out.
extern std::atomic<Kernel> dispatched;

} // namespace numeric::detail
