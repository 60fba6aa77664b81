#include "numeric/TrialDivision.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__)
// g++ 12 takes the deliberately undefined vectors some AVX-512 intrinsics
// start from for uninitialized reads of its own header.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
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

// AVX-512 F and BW, chosen at run time: eight doubles or sixteen floats a
// vector, and mask registers for the lanes a block does not own.
//
// The floats start at d = (c >> 21) + 1, quotient Q = c / d below 2^21.
// VRCP14PS gives x with |x d - 1| < 2^-14; one Newton step
// x' = x + x (1 - d x) leaves |x' d - 1| < 2^-28 + 2^-24 (its two roundings)
// < 1.07 * 2^-24, and with c's own rounding t = c x' lies within
// 2.07 * 2^-24 * Q < 0.26 of Q. The FMA that forms t also adds 1.5 * 2^23,
// which rounds t to the nearest integer n and leaves the float's pattern
// 0x4B400000 + n: n's low 16 bits, with no conversion. If d divides c, n = Q
// and n d = c. Otherwise n d != c and |c - n d| = d |Q - n| < 0.76 d < 2^16,
// so the low 16 bits of n d and c differ. A quarter of the vectors take t
// from the divider instead, which works beside the multipliers: its two
// roundings leave t within 2^-23 * Q (1 + 2^-24) < 0.26 of Q as well. Where
// c < 2^24, exact in a float, and Q < 2^13, x alone keeps t within 0.5 of Q
// and |c - n d| < d < 2^16: those divisors skip the Newton step.
#define AVX512 __attribute__((target("avx512f,avx512bw")))

constexpr int Avx512FloatQuotientBits = 21;
constexpr float NearestIntegerShift = 12582912.0f; // 1.5 * 2^23

// The first divisor whose quotient the reciprocal estimate alone settles.
// From 2^24 on c is rounded, and the quotients that would still allow it
// belong to divisors above the root.
constexpr Int32 unrefinedStart(Int32 c)
{
    return c < (1 << 24) ? (c >> 13) + 1 : 1 << 16;
}

enum class Quotient { Estimated, Refined, Divided };

template <Quotient how>
AVX512 __m512i avx512QuotientBits(__m512 c, __m512 d)
{
    const __m512 shift = _mm512_set1_ps(NearestIntegerShift);
    if constexpr (how == Quotient::Divided)
        return _mm512_castps_si512(_mm512_add_ps(_mm512_div_ps(c, d), shift));
    __m512 x = _mm512_rcp14_ps(d);
    if constexpr (how == Quotient::Refined) {
        const __m512 e = _mm512_fnmadd_ps(d, x, _mm512_set1_ps(1.0f));
        x = _mm512_fmadd_ps(x, e, x);
    }
    return _mm512_castps_si512(_mm512_fmadd_ps(c, x, shift));
}

AVX512 bool avx512DoubleRange(Int32 c, Int32 first, Int32 last)
{
    const __m512d dividend = _mm512_set1_pd(c);
    const __m512d lastDivisor = _mm512_set1_pd(last);
    __m512d d = _mm512_add_pd(_mm512_set1_pd(first), _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0));
    for (Int32 next = first; next <= last; next += 8) {
        const __m512d q = _mm512_div_pd(dividend, d);
        const __mmask8 inRange = _mm512_cmp_pd_mask(d, lastDivisor, _CMP_LE_OQ);
        const __m512d whole = _mm512_roundscale_pd(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        if (_mm512_mask_cmp_pd_mask(inRange, q, whole, _CMP_EQ_OQ) != 0)
            return true;
        d = _mm512_add_pd(d, _mm512_set1_pd(8.0));
    }
    return false;
}

// 128 divisors a block: eight float vectors, whose quotients are checked in
// pairs, one 16-bit multiply and compare for 32 divisors.
constexpr int BlockPairs = 4;
constexpr Int32 BlockWidth = 32 * BlockPairs;

// n d mod 2^16 of each divisor of a block, pair by pair.
struct Avx512Products {
    __m512i pair[BlockPairs];

    // Whether some word is c's low 16 bits: each compare continues the mask
    // of the one before, so no mask operation joins them.
    AVX512 bool divide(__m512i lowBits) const
    {
        __mmask32 missed = 0xFFFFFFFF;
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p)
            missed = _mm512_mask_cmpneq_epi16_mask(missed, pair[p], lowBits);
        return !_kortestc_mask32_u8(missed, missed);
    }
};

struct Avx512Block {
    __m512 divisors[2 * BlockPairs];
    // The pair's divisors in alternate 16-bit words, the first vector's in
    // the low halves, as the quotients are packed.
    __m512i pairDivisors[BlockPairs];

    AVX512 explicit Avx512Block(Int32 base)
    {
        const __m512 first = _mm512_add_ps(_mm512_set1_ps(float(base)),
                                           _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
#pragma GCC unroll 8
        for (int v = 0; v < 2 * BlockPairs; ++v)
            divisors[v] = _mm512_add_ps(first, _mm512_set1_ps(16.0f * v));
        const __m512i low = _mm512_add_epi32(_mm512_set1_epi32(base),
                                             _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
        const __m512i pair = _mm512_or_si512(low, _mm512_slli_epi32(_mm512_add_epi32(low, _mm512_set1_epi32(16)), 16));
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p)
            pairDivisors[p] = _mm512_add_epi16(pair, _mm512_set1_epi16(short(32 * p)));
    }

    AVX512 void next()
    {
#pragma GCC unroll 8
        for (int v = 0; v < 2 * BlockPairs; ++v)
            divisors[v] = _mm512_add_ps(divisors[v], _mm512_set1_ps(float(BlockWidth)));
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p)
            pairDivisors[p] = _mm512_add_epi16(pairDivisors[p], _mm512_set1_epi16(short(BlockWidth)));
    }

    // Where quotients are refined, every other pair takes its second
    // vector's from the divider.
    template <bool Refined>
    AVX512 __m512i pairProducts(__m512 c, int p) const
    {
        constexpr Quotient first = Refined ? Quotient::Refined : Quotient::Estimated;
        constexpr Quotient second = Refined ? Quotient::Divided : Quotient::Estimated;
        const __m512i low = avx512QuotientBits<first>(c, divisors[2 * p]);
        const __m512i high = p % 2 == 1 ? avx512QuotientBits<second>(c, divisors[2 * p + 1])
                                        : avx512QuotientBits<first>(c, divisors[2 * p + 1]);
        return _mm512_mullo_epi16(_mm512_mask_blend_epi16(0xAAAAAAAA, low, _mm512_slli_epi32(high, 16)),
                                  pairDivisors[p]);
    }

    template <bool Refined>
    AVX512 Avx512Products products(__m512 c) const
    {
        Avx512Products result;
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p)
            result.pair[p] = pairProducts<Refined>(c, p);
        return result;
    }

    // Only the lanes with from <= d <= to count; the pairs are joined as a
    // tree, which decides sooner, since the first block ends most composite
    // candidates.
    template <bool Refined>
    AVX512 bool dividesWithin(__m512 c, __m512i lowBits, __m512i from, __m512i to) const
    {
        __mmask32 hits = 0;
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p) {
            const __mmask32 owned = _mm512_mask_cmple_epu16_mask(_mm512_cmpge_epu16_mask(pairDivisors[p], from),
                                                                 pairDivisors[p], to);
            hits = _kor_mask32(hits, _mm512_mask_cmpeq_epi16_mask(owned, pairProducts<Refined>(c, p), lowBits));
        }
        return !_kortestz_mask32_u8(hits, hits);
    }

    AVX512 bool dividesWithin(bool refined, __m512 c, __m512i lowBits, __m512i from, __m512i to) const
    {
        return refined ? dividesWithin<true>(c, lowBits, from, to) : dividesWithin<false>(c, lowBits, from, to);
    }
};

AVX512 bool avx512FloatRange(Int32 c, Int32 first, Int32 last)
{
    const __m512 dividend = _mm512_set1_ps(float(c));
    const __m512i lowBits = _mm512_set1_epi16(short(c & 0xFFFF));
    const __m512i from = _mm512_set1_epi16(short(first));
    const __m512i to = _mm512_set1_epi16(short(last));
    // A block starting below this needs the Newton step.
    const Int32 unrefined = unrefinedStart(c);
    // Blocks start at 2 + a multiple of their width, so that below
    // c = 2^28 the first one is the same for every candidate and its
    // divisors and their reciprocals wait for nothing: built from the
    // constant 2, they are constants too.
    static_assert((BlockWidth & (BlockWidth - 1)) == 0);
    Int32 base = first - ((first - 2) & (BlockWidth - 1));
    Avx512Block block = base == 2 ? Avx512Block(2) : Avx512Block(base);
    if (base + BlockWidth - 1 >= last)
        return block.dividesWithin(base < unrefined, dividend, lowBits, from, to);
    // The first block without last, which comes from the square root and
    // would hold it up; from here on only lanes past last are left out.
    if (block.dividesWithin(base < unrefined, dividend, lowBits, from, _mm512_set1_epi16(-1)))
        return true;
    base += BlockWidth;
    if (base + BlockWidth - 1 <= last) {
        // Whole blocks. Each round forms the next block's products before it
        // compares this one's, so that the compares never hold up the
        // multipliers.
        block.next();
        Avx512Products current = base < unrefined ? block.products<true>(dividend) : block.products<false>(dividend);
        for (; base + 2 * BlockWidth - 1 <= last && base + BlockWidth < unrefined; base += BlockWidth) {
            block.next();
            const Avx512Products ahead = block.products<true>(dividend);
            if (current.divide(lowBits))
                return true;
            current = ahead;
        }
        for (; base + 2 * BlockWidth - 1 <= last; base += BlockWidth) {
            block.next();
            const Avx512Products ahead = block.products<false>(dividend);
            if (current.divide(lowBits))
                return true;
            current = ahead;
        }
        if (current.divide(lowBits))
            return true;
        base += BlockWidth;
    }
    if (base > last)
        return false;
    block.next();
    return block.dividesWithin(base < unrefined, dividend, lowBits, _mm512_setzero_si512(), to);
}

AVX512 bool avx512Kernel(Int32 c, Int32 bound)
{
    const Int32 start = (c >> Avx512FloatQuotientBits) + 1;
    if (start > 2 && avx512DoubleRange(c, 2, std::min(bound, start - 1)))
        return true;
    const Int32 floatFirst = std::max(start, Int32{2});
    return floatFirst <= bound && avx512FloatRange(c, floatFirst, bound);
}

#undef AVX512

bool cpuRunsAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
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
    case DivisionKernel::Avx512: return avx512Kernel;
#else
    case DivisionKernel::Sse2:
    case DivisionKernel::Avx2:
    case DivisionKernel::Avx512: break;
#endif
    case DivisionKernel::Neon: break;
    }
    return plainHasDivisor;
}

// Every kernel's function, Plain where unsupported: looked up once, since a
// test asks for one per candidate.
Kernel resolvedKernel(DivisionKernel kernel)
{
    static const Kernel resolved[] = {kernelFunction(DivisionKernel::Plain), kernelFunction(DivisionKernel::Sse2),
                                      kernelFunction(DivisionKernel::Avx2), kernelFunction(DivisionKernel::Avx512),
                                      kernelFunction(DivisionKernel::Neon)};
    return resolved[int(kernel)];
}

// Eleven candidates in fifteen have 2, 3 or 5 as a divisor; settling those
// here spares them the call and the vector set-up. The kernel still tries
// every d for the rest.
inline bool hasSmallDivisor(Int32 c, Int32 bound)
{
    return (bound >= 2 && c % 2 == 0) || (bound >= 3 && c % 3 == 0) || (bound >= 5 && c % 5 == 0);
}

bool firstCall(Int32 c, Int32 bound);

// Starts at firstCall, which settles the kernel; every later call is one
// indirect call. Constant-initialized, so callers from other static
// initializers find it ready.
std::atomic<Kernel> dispatched{firstCall};

bool firstCall(Int32 c, Int32 bound)
{
    const Kernel kernel = kernelFunction(fastestSupportedKernel());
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
    case DivisionKernel::Avx512: {
        static const bool supported = cpuRunsAvx512();
        return supported;
    }
#else
    case DivisionKernel::Sse2:
    case DivisionKernel::Avx2:
    case DivisionKernel::Avx512: return false;
#endif
    case DivisionKernel::Neon: return false;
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
    return resolvedKernel(kernel)(c, bound);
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

void testing::setDispatchedKernel(DivisionKernel kernel)
{
    dispatched.store(resolvedKernel(kernel), std::memory_order_relaxed);
}

DivisionKernel testing::dispatchedKernel()
{
    const Kernel current = dispatched.load(std::memory_order_relaxed);
    for (const DivisionKernel kernel : {DivisionKernel::Avx512, DivisionKernel::Avx2, DivisionKernel::Sse2,
                                        DivisionKernel::Neon}) {
        if (kernelSupported(kernel) && current == resolvedKernel(kernel))
            return kernel;
    }
    return DivisionKernel::Plain;
}

bool hasDivisorUpTo(Int32 c, Int32 bound)
{
    return hasSmallDivisor(c, bound) || dispatched.load(std::memory_order_relaxed)(c, bound);
}

} // namespace numeric
