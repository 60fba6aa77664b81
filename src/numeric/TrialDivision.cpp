#include "numeric/TrialDivision.h"

#include "Dispatch.h"
#include "Kernels.h"

#include <array>
#include <iterator>

namespace numeric {

using detail::Kernel;
using detail::KernelRow;

// The vector kernels' entry points, each in a file of its own compiled for
// its instruction set alone.
namespace kernels {
#if defined(__x86_64__)
bool sse2(Int32 c, Int32 bound);
bool avx2(Int32 c, Int32 bound);
bool avx512(Int32 c, Int32 bound);
#elif defined(__aarch64__)
bool neon(Int32 c, Int32 bound);
#endif
} // namespace kernels

namespace {

bool plainHasDivisor(Int32 c, Int32 bound)
{
    for (Int32 d = 2; d <= bound; ++d) {
        if (c % d == 0)
            return true;
    }
    return false;
}

#if defined(__x86_64__)

bool cpuRunsAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool cpuRunsAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

#endif

// What a row of another architecture has in this build: nothing.
#if defined(__x86_64__)
#define QUORIN_ON_X86(x) x
#else
#define QUORIN_ON_X86(x) nullptr
#endif
#if defined(__aarch64__)
#define QUORIN_ON_AARCH64(x) x
#else
#define QUORIN_ON_AARCH64(x) nullptr
#endif

// name, title, requirement, detection, entry point; ordered as kernelTable says.
constexpr KernelRow Table[] = {
    {"plain", "plain", "nothing", nullptr, plainHasDivisor},
    {"sse2", "SSE2", "x86-64", nullptr, QUORIN_ON_X86(kernels::sse2)},
    {"avx2", "AVX2", "AVX2 and FMA", QUORIN_ON_X86(cpuRunsAvx2), QUORIN_ON_X86(kernels::avx2)},
    {"avx512", "AVX-512", "AVX-512 F and BW", QUORIN_ON_X86(cpuRunsAvx512), QUORIN_ON_X86(kernels::avx512)},
    // Advanced SIMD belongs to the AArch64 Linux ABI: the compiler uses it
    // everywhere already.
    {"neon", "NEON", "AArch64 (NEON)", nullptr, QUORIN_ON_AARCH64(kernels::neon)},
};
constexpr int Rows = int(std::size(Table));

// Asked once, since a test asks for a kernel per candidate.
const std::array<bool, Rows>& supportedRows()
{
    static const std::array<bool, Rows> supported = [] {
        std::array<bool, Rows> result{};
        for (int row = 0; row < Rows; ++row)
            result[row] = Table[row].entry && (!Table[row].cpuRuns || Table[row].cpuRuns());
        return result;
    }();
    return supported;
}

// The vector kernels share the reciprocal tables, built here before any of
// them can run.
const std::array<Kernel, Rows>& resolvedRows()
{
    static const std::array<Kernel, Rows> resolved = [] {
        kernels::buildReciprocals();
        std::array<Kernel, Rows> result{};
        for (int row = 0; row < Rows; ++row)
            result[row] = supportedRows()[row] ? Table[row].entry : plainHasDivisor;
        return result;
    }();
    return resolved;
}

bool firstCall(Int32 c, Int32 bound)
{
    const Kernel kernel = detail::resolvedKernel(detail::fastestKernel());
    detail::dispatched.store(kernel, std::memory_order_relaxed);
    return kernel(c, bound);
}

} // namespace

std::span<const KernelRow> detail::kernelTable()
{
    return Table;
}

bool detail::kernelSupported(int row)
{
    return supportedRows()[row];
}

Kernel detail::resolvedKernel(int row)
{
    return resolvedRows()[row];
}

int detail::fastestKernel()
{
    int fastest = 0;
    for (int row = 0; row < Rows; ++row) {
        if (kernelSupported(row))
            fastest = row;
    }
    return fastest;
}

// Starts at firstCall, which settles the kernel; every later call is one
// indirect call. Constant-initialized, so callers from other static
// initializers find it ready.
std::atomic<Kernel> detail::dispatched{firstCall};

bool detail::kernelHasDivisor(Int32 c, Int32 bound)
{
    return dispatched.load(std::memory_order_relaxed)(c, bound);
}

bool hasDivisorUpTo(Int32 c, Int32 bound)
{
    return detail::hasSmallDivisor(c, bound) || detail::kernelHasDivisor(c, bound);
}

} // namespace numeric
