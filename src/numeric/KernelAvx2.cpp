// AVX2 with FMA, chosen at run time: four doubles or eight floats a vector.
// This file alone is compiled for AVX2 and FMA.

#include "VectorKernel.h"

#include <immintrin.h>

namespace numeric::kernels {

namespace {

struct Avx2 {
    using Doubles = __m256d;
    using DoubleMask = __m256d;
    static constexpr Int32 DoubleLanes = 4;

    static Doubles splatDoubles(double v) { return _mm256_set1_pd(v); }
    static Doubles loadDoubles(const double* p) { return _mm256_loadu_pd(p); }
    static Doubles iotaDoubles(Int32 first)
    {
        return _mm256_add_pd(_mm256_set1_pd(first), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
    }
    static Doubles minDoubles(Doubles a, Doubles b) { return _mm256_min_pd(a, b); }
    static Doubles reciprocalDoubles(Doubles d) { return _mm256_div_pd(_mm256_set1_pd(1.0), d); }

    static DoubleMask dividesDoubles(Doubles c, Doubles x)
    {
        const __m256i t = _mm256_castpd_si256(_mm256_fmadd_pd(c, x, _mm256_set1_pd(FractionShift)));
        return _mm256_castsi256_pd(
            _mm256_cmpeq_epi64(_mm256_and_si256(t, _mm256_set1_epi64x(FractionBits)), _mm256_setzero_si256()));
    }

    using Floats = __m256;
    static constexpr Int32 FloatLanes = 8;
    static constexpr int QuotientBits = FusedQuotientBits;

    // Past this many divisors the odd ones first, then twice them, and so
    // on to 2^5 times them, then the multiples of 2^6: a candidate at the
    // program's largest root bound reads 31 KB of reciprocals, which a
    // 32 KB first-level cache holds, and an odd composite meets its factors
    // after half the divisions. Below, where the divisors in order read no
    // more than that, they go in order: the passes cost a prime more than
    // they save a composite there.
    static constexpr int OddPasses = 6;
    static constexpr Int32 OddFirstFrom = 8192;
    static constexpr int Pairs = 4;

    static Floats splatFloats(float v) { return _mm256_set1_ps(v); }
    static Floats loadFloats(const float* p) { return _mm256_load_ps(p); }
    static Floats iotaFloats(Int32 first, Int32 step)
    {
        return _mm256_cvtepi32_ps(_mm256_setr_epi32(first, first + step, first + 2 * step, first + 3 * step,
                                                    first + 4 * step, first + 5 * step, first + 6 * step,
                                                    first + 7 * step));
    }

    // Both vectors' divisors in one: the first's in the low halves of the
    // 32-bit lanes, the second's in the high halves, as matches packs the
    // quotients, so that one 16-bit multiply serves sixteen divisors.
    using Words = __m256i;
    using Mask = __m256i;

    static Words words(Floats d0, Floats d1)
    {
        return _mm256_or_si256(_mm256_cvttps_epi32(d0), _mm256_slli_epi32(_mm256_cvttps_epi32(d1), 16));
    }
    static Words nextWords(Words w, Int32 step) { return _mm256_add_epi16(w, _mm256_set1_epi16(short(step))); }
    static Words lowBits(Int32 c) { return _mm256_set1_epi16(short(c & 0xFFFF)); }
    static Words upTo(Words w, Int32 to)
    {
        return _mm256_and_si256(w, _mm256_cmpeq_epi16(_mm256_min_epu16(w, _mm256_set1_epi16(short(to))), w));
    }
    static Words upFrom(Words w, Int32 from)
    {
        return _mm256_and_si256(w, _mm256_cmpeq_epi16(_mm256_max_epu16(w, _mm256_set1_epi16(short(from))), w));
    }

    static __m256i quotientBits(Floats c, Floats x)
    {
        return _mm256_castps_si256(_mm256_fmadd_ps(c, x, _mm256_set1_ps(QuotientShift)));
    }
    static Mask matches(Floats c, Floats x0, Floats x1, Words d, Words lowBits)
    {
        const __m256i packed =
            _mm256_blend_epi16(quotientBits(c, x0), _mm256_slli_epi32(quotientBits(c, x1), 16), 0xAA);
        return _mm256_cmpeq_epi16(_mm256_mullo_epi16(packed, d), lowBits);
    }
    static Mask either(Mask a, Mask b) { return _mm256_or_si256(a, b); }
    static bool any(Mask m) { return !_mm256_testz_si256(m, m); }
    static bool any(DoubleMask m) { return _mm256_movemask_pd(m) != 0; }
};

} // namespace

bool avx2(Int32 c, Int32 bound)
{
    return VectorKernel<Avx2>::run(c, bound);
}

} // namespace numeric::kernels
