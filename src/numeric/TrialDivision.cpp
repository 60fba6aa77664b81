#include "numeric/TrialDivision.h"

#include "Dispatch.h"
#include "Kernels.h"

namespace numeric {

using detail::Kernel;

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

// The kernel's function, Plain where the CPU lacks it. The vector kernels
// share the reciprocal tables, built here before any of them can run.
Kernel kernelFunction(DivisionKernel kernel)
{
    if (!kernelSupported(kernel) || kernel == DivisionKernel::Plain)
        return plainHasDivisor;
    kernels::buildReciprocals();
    switch (kernel) {
    case DivisionKernel::Plain: break;
#if defined(__x86_64__)
    case DivisionKernel::Sse2: return kernels::sse2;
    case DivisionKernel::Avx2: return kernels::avx2;
    case DivisionKernel::Avx512: return kernels::avx512;
    case DivisionKernel::Neon: break;
#elif defined(__aarch64__)
    case DivisionKernel::Sse2:
    case DivisionKernel::Avx2:
    case DivisionKernel::Avx512: break;
    case DivisionKernel::Neon: return kernels::neon;
#else
    case DivisionKernel::Sse2:
    case DivisionKernel::Avx2:
    case DivisionKernel::Avx512:
    case DivisionKernel::Neon: break;
#endif
    }
    return plainHasDivisor;
}

} // namespace

// Every kernel's function, Plain where unsupported: looked up once, since a
// test asks for one per candidate.
Kernel detail::resolvedKernel(DivisionKernel kernel)
{
    static const Kernel resolved[] = {kernelFunction(DivisionKernel::Plain), kernelFunction(DivisionKernel::Sse2),
                                      kernelFunction(DivisionKernel::Avx2), kernelFunction(DivisionKernel::Avx512),
                                      kernelFunction(DivisionKernel::Neon)};
    return resolved[int(kernel)];
}

namespace {

// Eleven candidates in fifteen have 2, 3 or 5 as a divisor; settling those
// here spares them the call and the vector set-up. The kernel still tries
// every d for the rest.
inline bool hasSmallDivisor(Int32 c, Int32 bound)
{
    return (bound >= 2 && c % 2 == 0) || (bound >= 3 && c % 3 == 0) || (bound >= 5 && c % 5 == 0);
}

bool firstCall(Int32 c, Int32 bound)
{
    const Kernel kernel = kernelFunction(fastestSupportedKernel());
    detail::dispatched.store(kernel, std::memory_order_relaxed);
    return kernel(c, bound);
}

} // namespace

// Starts at firstCall, which settles the kernel; every later call is one
// indirect call. Constant-initialized, so callers from other static
// initializers find it ready.
std::atomic<Kernel> detail::dispatched{firstCall};

bool kernelSupported(DivisionKernel kernel)
{
    switch (kernel) {
    case DivisionKernel::Plain: return true;
#if defined(__x86_64__)
    case DivisionKernel::Sse2: return true;
    case DivisionKernel::Avx2: {
        static const bool supported = cpuRunsAvx2();
        return supported;
    }
    case DivisionKernel::Avx512: {
        static const bool supported = cpuRunsAvx512();
        return supported;
    }
    case DivisionKernel::Neon: return false;
#elif defined(__aarch64__)
    case DivisionKernel::Sse2:
    case DivisionKernel::Avx2:
    case DivisionKernel::Avx512: return false;
    // Advanced SIMD belongs to the AArch64 Linux ABI: the compiler uses it
    // everywhere already.
    case DivisionKernel::Neon: return true;
#else
    case DivisionKernel::Sse2:
    case DivisionKernel::Avx2:
    case DivisionKernel::Avx512:
    case DivisionKernel::Neon: return false;
#endif
    }
    return false;
}

const char* kernelRequirement(DivisionKernel kernel)
{
    switch (kernel) {
    case DivisionKernel::Plain: return "nothing";
    case DivisionKernel::Sse2: return "x86-64";
    case DivisionKernel::Avx2: return "AVX2 and FMA";
    case DivisionKernel::Avx512: return "AVX-512 F and BW";
    case DivisionKernel::Neon: return "AArch64 (NEON)";
    }
    return "";
}

bool hasDivisorUpTo(DivisionKernel kernel, Int32 c, Int32 bound)
{
    return detail::resolvedKernel(kernel)(c, bound);
}

DivisionKernel fastestSupportedKernel()
{
    for (const DivisionKernel kernel : {DivisionKernel::Avx512, DivisionKernel::Avx2, DivisionKernel::Sse2,
                                        DivisionKernel::Neon}) {
        if (kernelSupported(kernel))
            return kernel;
    }
    return DivisionKernel::Plain;
}

bool hasDivisorUpTo(Int32 c, Int32 bound)
{
    return hasSmallDivisor(c, bound) || detail::dispatched.load(std::memory_order_relaxed)(c, bound);
}

} // namespace numeric
