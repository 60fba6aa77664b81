// AVX-512 F and BW, chosen at run time: eight doubles or sixteen floats a
// vector, and mask registers for the lanes a block does not own. This file
// alone is compiled for AVX-512. The tests build it once more against an
// emulation of the intrinsics (QUORIN_EMULATED_AVX512, entry point
// emulatedAvx512), so that it is tested on CPUs without AVX-512 too.
//
// The floats take 128 divisors a block, eight vectors whose quotients are
// checked in pairs, one 16-bit multiply and compare for 32 divisors. Blocks
// start at 2 + a multiple of their width, so that their reciprocals are
// aligned loads and, below c = 2^29, the first block is the same for every
// candidate.

#include "VectorKernel.h"

#if defined(QUORIN_EMULATED_AVX512)
#include "testing/EmulatedAvx512.h"
#else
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

namespace numeric::kernels {

namespace {

constexpr int BlockPairs = 4;
constexpr Int32 BlockWidth = 32 * BlockPairs;
static_assert((BlockWidth & (BlockWidth - 1)) == 0);
static_assert((FloatReciprocalCount - LargestDivisor) >= BlockWidth, "a last block reads past the largest divisor");
static_assert(2 * (OddReciprocalCount - 2) - LargestDivisor >= BlockWidth,
              "a last wide block reads past the odd divisors");

// n's low 16 bits in the low half of each lane, n the integer nearest c x.
__m512i quotientBits(__m512 c, const float* x)
{
    return _mm512_castps_si512(_mm512_fmadd_ps(c, _mm512_load_ps(x), _mm512_set1_ps(QuotientShift)));
}

// Whether some d in 2..last divides c.
bool doubleRange(Int32 c, Int32 last)
{
    const __m512d dividend = _mm512_set1_pd(c);
    const double* x = reciprocalTables.doubles;
    for (Int32 next = 2; next <= last; next += 8, x += 8) {
        const __mmask8 inRange = last - next >= 7 ? 0xFF : __mmask8((1u << (last - next + 1)) - 1);
        const __m512i t =
            _mm512_castpd_si512(_mm512_fmadd_pd(dividend, _mm512_load_pd(x), _mm512_set1_pd(FractionShift)));
        if (_mm512_mask_testn_epi64_mask(inRange, t, _mm512_set1_epi64(FractionBits)) != 0)
            return true;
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

// A block's divisors, pair by pair in alternate 16-bit words, the first
// vector's in the low halves, as pairProducts packs the quotients.
struct PairDivisors {
    __m512i pair[BlockPairs];

    // low: the first pair's low-half divisors, one per 32-bit lane; the high
    // halves hold those plus highOffset; each pair 32 above the one before.
    PairDivisors(__m512i low, int highOffset)
    {
        const __m512i first =
            _mm512_or_si512(low, _mm512_slli_epi32(_mm512_add_epi32(low, _mm512_set1_epi32(highOffset)), 16));
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p)
            pair[p] = _mm512_add_epi16(first, _mm512_set1_epi16(short(32 * p)));
    }

    // In place: written as an intrinsic, g++ 12 puts each sum in a register
    // of its own and copies it back, eight copies a block in the hottest
    // loop, which cost more than the adds.
    void next()
    {
        const __m512i step = _mm512_set1_epi16(short(BlockWidth));
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p) {
#if defined(QUORIN_EMULATED_AVX512)
            pair[p] = _mm512_add_epi16(pair[p], step);
#else
            __asm__("vpaddw {%1, %0, %0|%0, %0, %1}" : "+v"(pair[p]) : "v"(step));
#endif
        }
    }
};

// n d mod 2^16 for the 32 divisors of a pair, from the quotient bits of its
// two vectors.
__m512i pairProducts(__m512i low, __m512i high, __m512i divisors)
{
    return _mm512_mullo_epi16(_mm512_mask_blend_epi16(0xAAAAAAAA, low, _mm512_slli_epi32(high, 16)), divisors);
}

struct Block {
    const float* reciprocals;
    PairDivisors divisors;

    explicit Block(Int32 base)
        : reciprocals(reciprocalTables.floats + (base - 2))
        , divisors(_mm512_add_epi32(_mm512_set1_epi32(base),
                                    _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)),
                   16)
    {
    }

    void next()
    {
        reciprocals += BlockWidth;
        divisors.next();
    }

    __m512i pairProducts(__m512 c, int p) const
    {
        return numeric::kernels::pairProducts(quotientBits(c, reciprocals + 32 * p),
                                              quotientBits(c, reciprocals + 32 * p + 16), divisors.pair[p]);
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
            const __mmask32 owned =
                _mm512_mask_cmple_epu16_mask(_mm512_cmpge_epu16_mask(divisors.pair[p], from), divisors.pair[p], to);
            hits = _kor_mask32(hits, _mm512_mask_cmpeq_epi16_mask(owned, pairProducts(c, p), lowBits));
        }
        return !_kortestz_mask32_u8(hits, hits);
    }
};

// The whole blocks from base, where block stands, as far as they end by
// last; leaves both at the first block not done. Each block's products are
// formed before the block before it is compared, so that the compares never
// hold up the multipliers. Two blocks a round, each with products of its own,
// so that no round copies one block's products into the other's registers.
template <class B, class... Dividends>
bool wholeBlocks(B& block, Int32& base, Int32 last, __m512i lowBits, Dividends... dividends)
{
    if (base + BlockWidth - 1 > last)
        return false;
    Products even = block.products(dividends...);
    for (;;) {
        if (base + 2 * BlockWidth - 1 > last) {
            base += BlockWidth;
            block.next();
            return even.divide(lowBits);
        }
        block.next();
        const Products odd = block.products(dividends...);
        if (even.divide(lowBits))
            return true;
        base += BlockWidth;
        if (base + 2 * BlockWidth - 1 > last) {
            base += BlockWidth;
            block.next();
            return odd.divide(lowBits);
        }
        block.next();
        even = block.products(dividends...);
        if (odd.divide(lowBits))
            return true;
        base += BlockWidth;
    }
}

// d = first..last in blocks of 128. The ranges take c, not its vector: g++
// leaves a function that takes vectors with the registers' upper halves in
// use, and the kernel returns through these, after which every SSE
// instruction of the program would wait on them (a loop of square roots ran
// three times slower). Taking c, they clear them as they return.
bool blockRange(Int32 c, Int32 first, Int32 last)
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
    block.next();
    if (wholeBlocks(block, base, last, lowBits, dividend))
        return true;
    return base <= last && block.dividesWithin(dividend, lowBits, _mm512_setzero_si512(), to);
}

// The upper half of the divisors, 128 a block as well: in each pair the low
// halves hold 16 even divisors, 2k for consecutive k, the high halves the 16
// odd ones after each.
struct WideBlock {
    const float* halves;
    const float* odds;
    PairDivisors divisors;

    explicit WideBlock(Int32 base)
        : halves(reciprocalTables.floats + (base / 2 - 2))
        , odds(reciprocalTables.odds + base / 2)
        , divisors(_mm512_add_epi32(_mm512_set1_epi32(base),
                                    _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30)),
                   1)
    {
    }

    void next()
    {
        halves += BlockWidth / 2;
        odds += BlockWidth / 2;
        divisors.next();
    }

    __m512i pairProducts(__m512 c, __m512 halfC, int p) const
    {
        const __m512i low = _mm512_castps_si512(
            _mm512_fmadd_ps(halfC, _mm512_loadu_ps(halves + 16 * p), _mm512_set1_ps(QuotientShift)));
        const __m512i high =
            _mm512_castps_si512(_mm512_fmadd_ps(c, _mm512_loadu_ps(odds + 16 * p), _mm512_set1_ps(QuotientShift)));
        return numeric::kernels::pairProducts(low, high, divisors.pair[p]);
    }

    Products products(__m512 c, __m512 halfC) const
    {
        Products result;
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p)
            result.pair[p] = pairProducts(c, halfC, p);
        return result;
    }

    // Only the lanes with d <= to count.
    bool dividesUpTo(__m512 c, __m512 halfC, __m512i lowBits, __m512i to) const
    {
        __mmask32 hits = 0;
#pragma GCC unroll 4
        for (int p = 0; p < BlockPairs; ++p) {
            const __mmask32 owned = _mm512_cmple_epu16_mask(divisors.pair[p], to);
            hits = _kor_mask32(hits, _mm512_mask_cmpeq_epi16_mask(owned, pairProducts(c, halfC, p), lowBits));
        }
        return !_kortestz_mask32_u8(hits, hits);
    }
};

// d = base..last, base even.
bool wideRange(Int32 c, Int32 base, Int32 last)
{
    const __m512 dividend = _mm512_set1_ps(float(c));
    // Halving is exact, so halfC times fl(1/k) is fl(c) times fl(1/(2k)).
    const __m512 halfC = _mm512_mul_ps(dividend, _mm512_set1_ps(0.5f));
    const __m512i lowBits = _mm512_set1_epi16(short(c & 0xFFFF));
    WideBlock block(base);
    if (wholeBlocks(block, base, last, lowBits, dividend, halfC))
        return true;
    return base <= last && block.dividesUpTo(dividend, halfC, lowBits, _mm512_set1_epi16(short(last)));
}

// Up to this many divisors, 32 KB of reciprocals, the table stays in a
// first-level cache by itself.
constexpr Int32 WideStart = 8192;

// Blocks of 128 consecutive divisors, and where the divisors run past
// WideStart, wide blocks for those past about last / 2, so that a candidate
// reads reciprocalTables.floats only up to there.
bool floatRange(Int32 c, Int32 first, Int32 last)
{
    if (last < WideStart)
        return blockRange(c, first, last);
    // A block boundary at or above last / 2: even, and far above first,
    // which is at most (INT32_MAX >> 22) + 1 = 512.
    const Int32 half = last / 2 + BlockWidth - 1;
    const Int32 split = half - ((half - 2) & (BlockWidth - 1));
    return blockRange(c, first, split - 1) || wideRange(c, split, last);
}

// The steps doublesFirst takes.
struct Avx512 {
    static constexpr int QuotientBits = FusedQuotientBits;
    static constexpr Int32 floatsFrom(Int32 start) { return start; }
    static bool doubleRange(Int32 c, Int32 last) { return kernels::doubleRange(c, last); }
    static bool floatRange(Int32 c, Int32 first, Int32 last) { return kernels::floatRange(c, first, last); }
};

} // namespace

#if defined(QUORIN_EMULATED_AVX512)
bool emulatedAvx512(Int32 c, Int32 bound)
#else
bool avx512(Int32 c, Int32 bound)
#endif
{
    return doublesFirst<Avx512>(c, bound);
}

} // namespace numeric::kernels
