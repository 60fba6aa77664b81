// SSE2, the x86-64 baseline: two doubles or four floats a vector, no fused
// multiply-add.

#include "VectorKernel.h"

#include <immintrin.h>

namespace numeric::kernels {

namespace {

struct Sse2 {
    using Doubles = __m128d;
    // Set where d divides c, in the low 32 bits of each lane.
    struct DoubleMask {
        __m128i lowHalves;
    };
    static constexpr Int32 DoubleLanes = 2;

    static Doubles splatDoubles(double v) { return _mm_set1_pd(v); }
    static Doubles loadDoubles(const double* p) { return _mm_loadu_pd(p); }
    static Doubles iotaDoubles(Int32 first) { return _mm_setr_pd(first, first + 1); }
    static Doubles minDoubles(Doubles a, Doubles b) { return _mm_min_pd(a, b); }
    static Doubles reciprocalDoubles(Doubles d) { return _mm_div_pd(_mm_set1_pd(1.0), d); }

    static DoubleMask dividesDoubles(Doubles c, Doubles x)
    {
        const __m128i t = _mm_castpd_si128(_mm_add_pd(_mm_mul_pd(c, x), _mm_set1_pd(FractionShift)));
        // The fraction bits are all in the low 32 bits of a lane.
        return {_mm_cmpeq_epi32(_mm_and_si128(t, _mm_set1_epi64x(FractionBits)), _mm_setzero_si128())};
    }

    using Floats = __m128;
    static constexpr Int32 FloatLanes = 4;
    static constexpr int QuotientBits = UnfusedQuotientBits;

    // Its divisors in order: at half the width of AVX2 the work per
    // divisor, not the memory, limits this kernel, and taking the odd ones
    // first measured slower on primes by more than it saved on composites.
    static constexpr int OddPasses = 0;
    // Each pair's words take two registers: the words of four pairs and
    // their temporaries would not fit in sixteen.
    static constexpr int Pairs = 2;

    static Floats splatFloats(float v) { return _mm_set1_ps(v); }
    static Floats loadFloats(const float* p) { return _mm_load_ps(p); }
    static Floats iotaFloats(Int32 first, Int32 step)
    {
        return _mm_cvtepi32_ps(_mm_setr_epi32(first, first + step, first + 2 * step, first + 3 * step));
    }

    // Each 32-bit lane keeps its divisor, the upper half 0: the 16-bit
    // products there are 0, and c's lanes hold 1 above its low 16 bits, so
    // only the low halves can match. No packing, which SSE2 would pay for
    // in three instructions.
    struct Words {
        __m128i low;
        __m128i high;
    };
    using Mask = __m128i;

    static Words words(Floats d0, Floats d1) { return {_mm_cvttps_epi32(d0), _mm_cvttps_epi32(d1)}; }
    static Words nextWords(Words w, Int32 step)
    {
        const __m128i by = _mm_set1_epi32(step);
        return {_mm_add_epi32(w.low, by), _mm_add_epi32(w.high, by)};
    }
    static Words lowBits(Int32 c)
    {
        const __m128i bits = _mm_set1_epi32((c & 0xFFFF) | 0x10000);
        return {bits, bits};
    }
    static Words upTo(Words w, Int32 to)
    {
        const __m128i last = _mm_set1_epi32(to);
        return {_mm_andnot_si128(_mm_cmpgt_epi32(w.low, last), w.low),
                _mm_andnot_si128(_mm_cmpgt_epi32(w.high, last), w.high)};
    }
    static Words upFrom(Words w, Int32 from)
    {
        const __m128i first = _mm_set1_epi32(from);
        return {_mm_andnot_si128(_mm_cmpgt_epi32(first, w.low), w.low),
                _mm_andnot_si128(_mm_cmpgt_epi32(first, w.high), w.high)};
    }

    static __m128i quotientBits(Floats c, Floats x)
    {
        return _mm_castps_si128(_mm_add_ps(_mm_mul_ps(c, x), _mm_set1_ps(QuotientShift)));
    }
    static Mask matches(Floats c, Floats x0, Floats x1, Words d, Words lowBits)
    {
        return _mm_or_si128(_mm_cmpeq_epi16(_mm_mullo_epi16(quotientBits(c, x0), d.low), lowBits.low),
                            _mm_cmpeq_epi16(_mm_mullo_epi16(quotientBits(c, x1), d.high), lowBits.high));
    }
    static Mask either(Mask a, Mask b) { return _mm_or_si128(a, b); }
    static bool any(Mask m) { return _mm_movemask_epi8(m) != 0; }
    static bool any(DoubleMask m) { return (_mm_movemask_ps(_mm_castsi128_ps(m.lowHalves)) & 0b0101) != 0; }
};

} // namespace

bool sse2(Int32 c, Int32 bound)
{
    return VectorKernel<Sse2>::run(c, bound);
}

} // namespace numeric::kernels
