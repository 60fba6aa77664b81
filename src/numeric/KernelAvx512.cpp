// AVX-512 F and BW, chosen at run time: eight doubles or sixteen floats a
// vector, and mask registers for the lanes a block does not own. This file
// alone is compiled for AVX-512.
//
// The floats take 128 divisors a block, eight vectors whose quotients are
// checked in pairs, one 16-bit multiply and compare for 32 divisors. Blocks
// start at 2 + a multiple of their width, so that their reciprocals are
// aligned loads and, below c = 2^29, the first block is the same for every
// candidate.

#include "Kernels.h"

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

namespace numeric::kernels {

namespace {

constexpr float NearestIntegerShift = 12582912.0f; // 1.5 * 2^23

constexpr int BlockPairs = 4;
constexpr Int32 BlockWidth = 32 * BlockPairs;
static_assert((BlockWidth & (BlockWidth - 1)) == 0);
static_assert((FloatReciprocalCount - LargestDivisor) >= BlockWidth, "a last block reads past the largest divisor");

// n's low 16 bits in the low half of each lane, n the integer nearest c x.
__m512i quotientBits(__m512 c, const float* x)
{
    return _mm512_castps_si512(_mm512_fmadd_ps(c, _mm512_load_ps(x), _mm512_set1_ps(NearestIntegerShift)));
}

bool doubleRange(Int32 c, Int32 last)
{
    const __m512d dividend = _mm512_set1_pd(c);
    const __m512d lastDivisor = _mm512_set1_pd(last);
    __m512d d = _mm512_add_pd(_mm512_set1_pd(2.0), _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0));
    const double* x = doubleReciprocals;
    for (Int32 next = 2; next <= last; next += 8, x += 8) {
        const __mmask8 inRange = _mm512_cmp_pd_mask(d, lastDivisor, _CMP_LE_OQ);
        const __m512d n = _mm512_roundscale_pd(_mm512_mul_pd(dividend, _mm512_load_pd(x)),
                                               _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        if (_mm512_mask_cmp_pd_mask(inRange, _mm512_fnmadd_pd(n, d, dividend), _mm512_setzero_pd(), _CMP_EQ_OQ) != 0)
            return true;
        d = _mm512_add_pd(d, _mm512_set1_pd(8.0));
    }
    return false;
}

// n d mod 2^16 of each divisor of a block, pair by pair.
struct Products {
    __m512i pair[BlockPairs];

    // Whether some word is c's low 16 bits: each compare continues the mask
    // of the one before, so no mask operation joins them.
    bool divide(__m512i lowBits) const
    {
        __mmask32 missed = 0xFFFFFFFF;
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p)
            missed = _mm512_mask_cmpneq_epi16_mask(missed, pair[p], lowBits);
        return !_kortestc_mask32_u8(missed, missed);
    }
};

struct Block {
    const float* reciprocals;
    // The pair's divisors in alternate 16-bit words, the first vector's in
    // the low halves, as the quotients are packed.
    __m512i pairDivisors[BlockPairs];

    explicit Block(Int32 base) : reciprocals(floatReciprocals + (base - 2))
    {
        const __m512i low = _mm512_add_epi32(_mm512_set1_epi32(base),
                                             _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
        const __m512i pair = _mm512_or_si512(low, _mm512_slli_epi32(_mm512_add_epi32(low, _mm512_set1_epi32(16)), 16));
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p)
            pairDivisors[p] = _mm512_add_epi16(pair, _mm512_set1_epi16(short(32 * p)));
    }

    void next()
    {
        reciprocals += BlockWidth;
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p)
            pairDivisors[p] = _mm512_add_epi16(pairDivisors[p], _mm512_set1_epi16(short(BlockWidth)));
    }

    __m512i pairProducts(__m512 c, int p) const
    {
        const __m512i low = quotientBits(c, reciprocals + 32 * p);
        const __m512i high = quotientBits(c, reciprocals + 32 * p + 16);
        return _mm512_mullo_epi16(_mm512_mask_blend_epi16(0xAAAAAAAA, low, _mm512_slli_epi32(high, 16)),
                                  pairDivisors[p]);
    }

    Products products(__m512 c) const
    {
        Products result;
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p)
            result.pair[p] = pairProducts(c, p);
        return result;
    }

    // Only the lanes with from <= d <= to count; the pairs are joined as a
    // tree, which decides sooner, since the first block ends most composite
    // candidates.
    bool dividesWithin(__m512 c, __m512i lowBits, __m512i from, __m512i to) const
    {
        __mmask32 hits = 0;
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p) {
            const __mmask32 owned = _mm512_mask_cmple_epu16_mask(_mm512_cmpge_epu16_mask(pairDivisors[p], from),
                                                                 pairDivisors[p], to);
            hits = _kor_mask32(hits, _mm512_mask_cmpeq_epi16_mask(owned, pairProducts(c, p), lowBits));
        }
        return !_kortestz_mask32_u8(hits, hits);
    }
};

bool floatRange(Int32 c, Int32 first, Int32 last)
{
    const __m512 dividend = _mm512_set1_ps(float(c));
    const __m512i lowBits = _mm512_set1_epi16(short(c & 0xFFFF));
    const __m512i from = _mm512_set1_epi16(short(first));
    const __m512i to = _mm512_set1_epi16(short(last));
    Int32 base = first - ((first - 2) & (BlockWidth - 1));
    // Built from the constant 2, the first block's divisors are constants.
    Block block = base == 2 ? Block(2) : Block(base);
    if (base + BlockWidth - 1 >= last)
        return block.dividesWithin(dividend, lowBits, from, to);
    // The first block without last, which comes from the square root and
    // would hold it up; from here on only lanes past last are left out.
    if (block.dividesWithin(dividend, lowBits, from, _mm512_set1_epi16(-1)))
        return true;
    base += BlockWidth;
    if (base + BlockWidth - 1 <= last) {
        // Whole blocks. Each round forms the next block's products before it
        // compares this one's, so that the compares never hold up the
        // multipliers.
        block.next();
        Products current = block.products(dividend);
        for (; base + 2 * BlockWidth - 1 <= last; base += BlockWidth) {
            block.next();
            const Products ahead = block.products(dividend);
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
    return block.dividesWithin(dividend, lowBits, _mm512_setzero_si512(), to);
}

} // namespace

bool avx512(Int32 c, Int32 bound)
{
    const Int32 start = (c >> FusedQuotientBits) + 1;
    if (start > 2 && doubleRange(c, bound < start - 1 ? bound : start - 1))
        return true;
    const Int32 first = start > 2 ? start : 2;
    return first <= bound && floatRange(c, first, bound);
}

} // namespace numeric::kernels
