#include "numeric/TrialDivision.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace numeric {

namespace {

using Kernel = bool (*)(Int32 c, Int32 bound);

bool plainHasDivisor(Int32 c, Int32 bound)
{
    for (Int32 d = 2; d <= bound; ++d) {
        if (c % d == 0)
            return true;
    }
    return false;
}

#if defined(__x86_64__)

// The vector kernels try each d in 2..bound in one of two ways.
//
// Doubles: every value is an integer well inside a double, so the rounded
// quotient c / d is whole exactly when d divides c; otherwise c / d lies at
// least 1/d > 2^-16 from any integer, far beyond the rounding of a quotient
// below 2^31.
//
// Floats, several times faster, once the quotient is below 2^20, that is from
// d = floatStart(c) on. A float estimate q of c / d, from the divider or from
// RCPPS (relative error at most 1.5 * 2^-12) refined by one Newton step, is
// then within 0.4 of c / d: c's own rounding, the estimate's squared error and
// three roundings stay below 6.3 * 2^-24 relatively. With n the integer
// nearest q, n * d == c when d divides c; otherwise c - n * d is not zero and
// |c - n * d| < 0.9 * d < 2^16 (d <= RootBound(INT_MAX) = 46341), so the low
// 16 bits of n * d and c decide. This takes the default round-to-nearest mode,
// which the program never leaves.
constexpr int FloatQuotientBits = 20;

Int32 floatStart(Int32 c)
{
    return (c >> FloatQuotientBits) + 1;
}

// The low 16 bits of c in each 32-bit lane. The upper halves hold 1: the
// 16-bit product there is n's upper half times d's, which is 0, so they never
// match.
constexpr int lowBitsLane(Int32 c)
{
    return (c & 0xFFFF) | 0x10000;
}

// SSE2, the x86-64 baseline: two doubles or four floats at a time.

bool sse2DoubleRange(Int32 c, Int32 first, Int32 last)
{
    const __m128d dividend = _mm_set1_pd(c);
    const __m128d lastDivisor = _mm_set1_pd(last);
    const __m128d step = _mm_set1_pd(2.0);
    __m128d d = _mm_setr_pd(first, first + 1);
    for (Int32 next = first; next <= last; next += 2) {
        // A lane past the end repeats last. The divider sets the pace, so the
        // minimum costs nothing.
        const __m128d q = _mm_div_pd(dividend, _mm_min_pd(d, lastDivisor));
        // No SSE2 rounding instruction; quotients fit 32 bits, so a round trip
        // through integers truncates.
        const __m128d whole = _mm_cmpeq_pd(q, _mm_cvtepi32_pd(_mm_cvttpd_epi32(q)));
        if (_mm_movemask_pd(whole) != 0)
            return true;
        d = _mm_add_pd(d, step);
    }
    return false;
}

__m128 sse2RefinedQuotient(__m128 c, __m128 d)
{
    const __m128 x = _mm_rcp_ps(d);
    const __m128 e = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(d, x));
    const __m128 q = _mm_mul_ps(c, x);
    return _mm_add_ps(q, _mm_mul_ps(q, e));
}

__m128i sse2Matches(__m128 q, __m128i d, __m128i lowBits)
{
    return _mm_cmpeq_epi16(_mm_mullo_epi16(_mm_cvtps_epi32(q), d), lowBits);
}

// Eight divisors a round: four through the reciprocal estimate, which keeps
// the multipliers busy, four through the divider, which works alongside.
bool sse2Block(__m128 c, __m128i lowBits, __m128 f0, __m128i i0, __m128 f1, __m128i i1)
{
    const __m128i hits = _mm_or_si128(sse2Matches(sse2RefinedQuotient(c, f0), i0, lowBits),
                                      sse2Matches(_mm_div_ps(c, f1), i1, lowBits));
    return _mm_movemask_epi8(hits) != 0;
}

bool sse2FloatRange(Int32 c, Int32 first, Int32 last)
{
    const __m128 dividend = _mm_set1_ps(float(c));
    const __m128i lowBits = _mm_set1_epi32(lowBitsLane(c));
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    __m128i i0 = _mm_add_epi32(_mm_set1_epi32(first), lanes);
    __m128i i1 = _mm_add_epi32(_mm_set1_epi32(first + 4), lanes);
    __m128 f0 = _mm_cvtepi32_ps(i0);
    __m128 f1 = _mm_cvtepi32_ps(i1);
    const __m128i intStep = _mm_set1_epi32(8);
    const __m128 floatStep = _mm_set1_ps(8.0f);
    Int32 next = first;
    for (; next + 7 <= last; next += 8) {
        if (sse2Block(dividend, lowBits, f0, i0, f1, i1))
            return true;
        // Each set steps by a whole round, so no single chain of additions
        // limits the pace.
        f0 = _mm_add_ps(f0, floatStep);
        f1 = _mm_add_ps(f1, floatStep);
        i0 = _mm_add_epi32(i0, intStep);
        i1 = _mm_add_epi32(i1, intStep);
    }
    if (next > last)
        return false;
    // The last round repeats last in the lanes past it.
    const __m128 lastDivisor = _mm_set1_ps(float(last));
    f0 = _mm_min_ps(f0, lastDivisor);
    f1 = _mm_min_ps(f1, lastDivisor);
    return sse2Block(dividend, lowBits, f0, _mm_cvttps_epi32(f0), f1, _mm_cvttps_epi32(f1));
}

// Small divisors of a large c leave quotients too large for floats; those go
// through doubles. A bound below 2 leaves both ranges empty.
bool sse2Kernel(Int32 c, Int32 bound)
{
    const Int32 start = floatStart(c);
    if (start > 2 && sse2DoubleRange(c, 2, std::min(bound, start - 1)))
        return true;
    const Int32 floatFirst = std::max(start, Int32{2});
    return floatFirst <= bound && sse2FloatRange(c, floatFirst, bound);
}

// AVX2 with FMA, chosen at run time: the SSE2 scheme with four doubles or
// eight floats at a time.
// Both compilers take the target per function; the rest of the file stays
// baseline x86-64.
#define AVX2_FMA __attribute__((target("avx2,fma")))

AVX2_FMA bool avx2DoubleRange(Int32 c, Int32 first, Int32 last)
{
    const __m256d dividend = _mm256_set1_pd(c);
    const __m256d lastDivisor = _mm256_set1_pd(last);
    const __m256d step = _mm256_set1_pd(4.0);
    __m256d d = _mm256_add_pd(_mm256_set1_pd(first), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
    for (Int32 next = first; next <= last; next += 4) {
        const __m256d q = _mm256_div_pd(dividend, _mm256_min_pd(d, lastDivisor));
        const __m256d whole = _mm256_cmp_pd(q, _mm256_round_pd(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC), _CMP_EQ_OQ);
        if (!_mm256_testz_pd(whole, whole))
            return true;
        d = _mm256_add_pd(d, step);
    }
    return false;
}

AVX2_FMA __m256 avx2RefinedQuotient(__m256 c, __m256 d)
{
    const __m256 x = _mm256_rcp_ps(d);
    const __m256 e = _mm256_fnmadd_ps(d, x, _mm256_set1_ps(1.0f));
    const __m256 q = _mm256_mul_ps(c, x);
    return _mm256_fmadd_ps(q, e, q);
}

AVX2_FMA __m256i avx2Matches(__m256 q, __m256i d, __m256i lowBits)
{
    return _mm256_cmpeq_epi16(_mm256_mullo_epi16(_mm256_cvtps_epi32(q), d), lowBits);
}

AVX2_FMA bool avx2Block(__m256 c, __m256i lowBits, __m256 f0, __m256i i0, __m256 f1, __m256i i1)
{
    const __m256i hits = _mm256_or_si256(avx2Matches(avx2RefinedQuotient(c, f0), i0, lowBits),
                                         avx2Matches(_mm256_div_ps(c, f1), i1, lowBits));
    return !_mm256_testz_si256(hits, hits);
}

AVX2_FMA bool avx2FloatRange(Int32 c, Int32 first, Int32 last)
{
    const __m256 dividend = _mm256_set1_ps(float(c));
    const __m256i lowBits = _mm256_set1_epi32(lowBitsLane(c));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i i0 = _mm256_add_epi32(_mm256_set1_epi32(first), lanes);
    __m256i i1 = _mm256_add_epi32(_mm256_set1_epi32(first + 8), lanes);
    __m256 f0 = _mm256_cvtepi32_ps(i0);
    __m256 f1 = _mm256_cvtepi32_ps(i1);
    const __m256i intStep = _mm256_set1_epi32(16);
    const __m256 floatStep = _mm256_set1_ps(16.0f);
    Int32 next = first;
    for (; next + 15 <= last; next += 16) {
        if (avx2Block(dividend, lowBits, f0, i0, f1, i1))
            return true;
        f0 = _mm256_add_ps(f0, floatStep);
        f1 = _mm256_add_ps(f1, floatStep);
        i0 = _mm256_add_epi32(i0, intStep);
        i1 = _mm256_add_epi32(i1, intStep);
    }
    if (next > last)
        return false;
    const __m256 lastDivisor = _mm256_set1_ps(float(last));
    f0 = _mm256_min_ps(f0, lastDivisor);
    f1 = _mm256_min_ps(f1, lastDivisor);
    return avx2Block(dividend, lowBits, f0, _mm256_cvttps_epi32(f0), f1, _mm256_cvttps_epi32(f1));
}

AVX2_FMA bool avx2Kernel(Int32 c, Int32 bound)
{
    const Int32 start = floatStart(c);
    if (start > 2 && avx2DoubleRange(c, 2, std::min(bound, start - 1)))
        return true;
    const Int32 floatFirst = std::max(start, Int32{2});
    return floatFirst <= bound && avx2FloatRange(c, floatFirst, bound);
}

#undef AVX2_FMA

bool cpuRunsAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

#endif // __x86_64__

Kernel kernelFunction(DivisionKernel kernel)
{
    if (!kernelSupported(kernel))
        return plainHasDivisor;
    switch (kernel) {
    case DivisionKernel::Plain: return plainHasDivisor;
#if defined(__x86_64__)
    case DivisionKernel::Sse2: return sse2Kernel;
    case DivisionKernel::Avx2: return avx2Kernel;
#else
    case DivisionKernel::Sse2:
    case DivisionKernel::Avx2: break;
#endif
    }
    return plainHasDivisor;
}

Kernel fastestKernel()
{
#if defined(__x86_64__)
    return kernelFunction(kernelSupported(DivisionKernel::Avx2) ? DivisionKernel::Avx2 : DivisionKernel::Sse2);
#else
    return plainHasDivisor;
#endif
}

bool firstCall(Int32 c, Int32 bound);

// Starts at firstCall, which settles the kernel; every later call is one
// indirect call. Constant-initialized, so callers from other static
// initializers find it ready.
std::atomic<Kernel> dispatched{firstCall};

bool firstCall(Int32 c, Int32 bound)
{
    const Kernel kernel = fastestKernel();
    dispatched.store(kernel, std::memory_order_relaxed);
    return kernel(c, bound);
}

} // namespace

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
#else
    case DivisionKernel::Sse2:
    case DivisionKernel::Avx2: return false;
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
    }
    return "";
}

bool hasDivisorUpTo(DivisionKernel kernel, Int32 c, Int32 bound)
{
    return kernelFunction(kernel)(c, bound);
}

bool hasDivisorUpTo(Int32 c, Int32 bound)
{
    // Eleven candidates in fifteen have 2, 3 or 5 as a divisor; settling those
    // here spares them the call and the vector set-up. The kernel still tries
    // every d for the rest.
    if (bound >= 2 && c % 2 == 0)
        return true;
    if (bound >= 3 && c % 3 == 0)
        return true;
    if (bound >= 5 && c % 5 == 0)
        return true;
    return dispatched.load(std::memory_order_relaxed)(c, bound);
}

} // namespace numeric
