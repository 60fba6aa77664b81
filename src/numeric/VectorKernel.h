#pragma once

// One trial-division kernel for every vector width whose algorithm is the
// same (SSE2, AVX2, NEON): a traits type V says how its instruction set loads
// reciprocals and compares quotients, this template walks the divisors. Each
// kernel's file instantiates it with traits from its own unnamed namespace,
// so the instantiation stays in that file, compiled for that instruction
// set. The method and its proof are in Kernels.h. doublesFirst, the order of
// the two ranges, serves the AVX-512 kernel as well.
//
// V provides:
//   Doubles, DoubleLanes: a vector of doubles; splatDoubles, loadDoubles,
//     iotaDoubles(first) (first, first + 1, ...), minDoubles,
//     reciprocalDoubles (1 / d by the divider, correctly rounded);
//   DoubleMask, dividesDoubles(c, x): lanes where d divides c, given
//     x = fl(1/d);
//   Pairs: how many pairs of float vectors a block holds, as many as its
//     registers keep;
//   OddPasses: 0 for the float divisors in their order, else how many
//     powers of two the odd divisors are taken times before the rest go
//     by multiples (oddFirst), and OddFirstFrom, the least last that does;
//   Floats, FloatLanes: a vector of floats; splatFloats,
//     loadFloats (from an address aligned to the vector),
//     iotaFloats(first, step) (first, first + step, ...);
//   QuotientBits: FusedQuotientBits or UnfusedQuotientBits;
//   Words: the low 16 bits of the divisors of two float vectors, laid out as
//     V compares them; words(d0, d1), nextWords(w, step), lowBits(c),
//     upTo(w, to) and upFrom(w, from): w with 0 for the divisors past to
//     or below from;
//   Mask, matches(c, x0, x1, words, lowBits): lanes where d divides c,
//     given x0, x1 = fl(1/d) of the two vectors, to be multiplied by c (or
//     fl(1/(d / 2^v)), by fl(c) / 2^v: the same products); either(a, b);
//     any(m), any(DoubleMask).

#include "Kernels.h"

namespace numeric::kernels {

// Whether some d in 2..bound divides c, for a kernel K with QuotientBits,
// doubleRange(c, last) (d = 2..last) and floatRange(c, first, last): small
// divisors of a large c leave quotients too large for floats, and those go
// through doubles. A bound below 2 leaves both ranges empty. K comes from a
// kernel file's unnamed namespace, so that the instance stays in that file.
// K::floatsFrom(s) says where its floats start, at s or, where a block
// boundary follows closely, there.
template <class K> bool doublesFirst(Int32 c, Int32 bound)
{
    const Int32 start = K::floatsFrom((c >> K::QuotientBits) + 1);
    // The doubles run to start - 1 whatever the bound, so that the branch
    // that ends most composite candidates need not wait for the square root
    // the bound comes from. The program's bounds reach past them; a smaller
    // bound asks again, out of the way of the common path (without the hint
    // g++ 12 sets up the AVX-512 kernel's stack frame before the doubles).
    if (start > 2 && K::doubleRange(c, start - 1)) {
        if (bound >= start - 1) [[likely]]
            return true;
        return K::doubleRange(c, bound);
    }
    const Int32 first = start > 2 ? start : 2;
    return first <= bound && K::floatRange(c, first, bound);
}

template <class V> struct VectorKernel {
    static constexpr int QuotientBits = V::QuotientBits;
    static constexpr Int32 DoubleLanes = V::DoubleLanes;
    static constexpr Int32 Lanes = V::FloatLanes;
    // Divisors one compare serves: two float vectors.
    static constexpr Int32 PairWidth = 2 * Lanes;
    // A block: one test and branch for all its pairs.
    static constexpr int Pairs = V::Pairs;
    static constexpr Int32 Width = Pairs * PairWidth;
    static_assert((Width & (Width - 1)) == 0);
    static_assert(FloatReciprocalCount - LargestDivisor >= Width, "a last block reads past the table");
    static_assert(OddReciprocalCount - (LargestDivisor - 1) / 2 >= Width,
                  "a last block of odd divisors reads past their table");
    static_assert(LargestDivisor + Width * (Int32(1) << V::OddPasses) <= 0xFFFF,
                  "the words of a last block run past 16 bits");

    using Floats = typename V::Floats;
    using Words = typename V::Words;
    using Mask = typename V::Mask;

    // d = 2..last; the last vector repeats last in the lanes past it, their
    // reciprocals from the divider.
    static bool doubleRange(Int32 c, Int32 last)
    {
        const typename V::Doubles dividend = V::splatDoubles(double(c));
        const double* x = reciprocalTables.doubles;
        Int32 next = 2;
        for (; next + DoubleLanes - 1 <= last; next += DoubleLanes, x += DoubleLanes) {
            if (V::any(V::dividesDoubles(dividend, V::loadDoubles(x))))
                return true;
        }
        if (next > last)
            return false;
        const typename V::Doubles d = V::minDoubles(V::iotaDoubles(next), V::splatDoubles(double(last)));
        return V::any(V::dividesDoubles(dividend, V::reciprocalDoubles(d)));
    }

    // A run of a reciprocal table from an index that is a multiple of
    // Lanes, so that every load is aligned. Pair p: the low vector's
    // reciprocals at low + p * PairWidth, the high one's Lanes further.
    struct Consecutive {
        const float* low;

        const float* high() const { return low + Lanes; }
        void next() { low += Width; }
    };

    struct Block {
        Words words[Pairs];

        void advance(Int32 by)
        {
#pragma GCC unroll 4
            for (Words& w : words)
                w = V::nextWords(w, by);
        }
        Block upTo(Int32 to) const
        {
            return each<V::upTo>(to);
        }
        Block upFrom(Int32 from) const
        {
            return each<V::upFrom>(from);
        }
        template <Words (*Limit)(Words, Int32)> Block each(Int32 bound) const
        {
            Block result;
#pragma GCC unroll 4
            for (int p = 0; p < Pairs; ++p)
                result.words[p] = Limit(words[p], bound);
            return result;
        }
    };

    // Whether some divisor of the block divides c, the reciprocals where
    // at points. A word 0 stands for no divisor (Kernels.h says why that
    // is exact).
    [[gnu::always_inline]] static Mask pairMatches(const Consecutive& at, const Block& block, int p, Floats c,
                                                   Words lowBits)
    {
        return V::matches(c, V::loadFloats(at.low + p * PairWidth), V::loadFloats(at.high() + p * PairWidth),
                          block.words[p], lowBits);
    }
    // Pairs From..To - 1 of the block, joined.
    template <int From, int To>
    [[gnu::always_inline]] static Mask pairsMatch(const Consecutive& at, const Block& block, Floats c, Words lowBits)
    {
        Mask hits = pairMatches(at, block, From, c, lowBits);
#pragma GCC unroll 4
        for (int p = From + 1; p < To; ++p)
            hits = V::either(hits, pairMatches(at, block, p, c, lowBits));
        return hits;
    }
    [[gnu::always_inline]] static bool divides(const Consecutive& at, const Block& block, Floats c, Words lowBits)
    {
        return V::any(pairsMatch<0, Pairs>(at, block, c, lowBits));
    }
    // The same in two halves, the first tested alone: a block where most
    // composite candidates end.
    [[gnu::always_inline]] static bool dividesSooner(const Consecutive& at, const Block& block, Floats c, Words lowBits)
    {
        return V::any(pairsMatch<0, Pairs / 2>(at, block, c, lowBits))
               || V::any(pairsMatch<Pairs / 2, Pairs>(at, block, c, lowBits));
    }

    // The divisors of table entries base..end, Step apart, the blocks from
    // base; the first block's lanes below from (0: none) and the last
    // block's past last left out.
    template <Int32 Step>
    [[gnu::always_inline]] static bool blocks(Consecutive at, Block block, Int32 base, Int32 end, Int32 from,
                                              Int32 last, Floats c, Words lowBits)
    {
        const Block fromFirst = from > 0 ? block.upFrom(from) : block;
        if (dividesSooner(at, base + Width - 1 > end ? fromFirst.upTo(last) : fromFirst, c, lowBits))
            return true;
        at.next();
        block.advance(Width * Step);
        base += Width;
        // Whole blocks, then the last, which may not be.
        for (; base <= end - Width + 1; base += Width) {
            if (divides(at, block, c, lowBits))
                return true;
            at.next();
            block.advance(Width * Step);
        }
        return base <= end && divides(at, block.upTo(last), c, lowBits);
    }

    // The words of the block whose first divisor is d: pair p's low vector
    // d + p * PairWidth * Step, then Step apart, its high vector the next
    // Lanes of them. Pair 0's come from a constant moved to d, the others
    // from pair 0's by adds of immediates: a constant for every pair and
    // pass is 1.3 KB more (AVX2) that a candidate with a large root bound
    // reads, for a first-level cache to hold beside the reciprocals.
    template <Int32 Step> [[gnu::always_inline]] static Block firstBlock(Int32 d)
    {
        Block block;
        block.words[0] = V::nextWords(V::words(V::iotaFloats(0, Step), V::iotaFloats(Lanes * Step, Step)), d);
#pragma GCC unroll 4
        for (int p = 1; p < Pairs; ++p)
            block.words[p] = V::nextWords(block.words[0], p * PairWidth * Step);
        return block;
    }

    // The divisors d = Step i + Offset in first..last, where table[i] is
    // fl(1/(d / 2^v)) and scaled is fl(c) / 2^v for one power of two 2^v
    // (1 for the divisors in order): their product is the one d would give.
    template <Int32 Step, Int32 Offset>
    [[gnu::always_inline]] static bool stride(const float* table, float scaled, Words lowBits, Int32 first, Int32 last)
    {
        if (last < Offset)
            return false;
        const Int32 low = first <= Offset ? 0 : (first - Offset + Step - 1) / Step;
        const Int32 high = (last - Offset) / Step;
        if (low > high)
            return false;
        const Int32 base = low & ~(Lanes - 1);
        const Int32 d = Step * base + Offset;
        return blocks<Step>(Consecutive{table + base}, firstBlock<Step>(d), base, high, d < first ? first : 0, last,
                            V::splatFloats(scaled), lowBits);
    }

    // d = 2^v m for each v below OddPasses, m odd, from
    // reciprocalTables.odds[(m - 1) / 2] with fl(c) / 2^v; then the
    // multiples of 2^OddPasses from reciprocalTables.floats, all but
    // 2^OddPasses itself, which the doubles take (multiplesFollowDoubles).
    // An odd candidate, most of them, meets its factors among the odd
    // divisors, the first half it tries, and a candidate reads the odd
    // integers' reciprocals and a small part of the floats' table, not all
    // of it: more stays in a first-level cache.
    template <int v> [[gnu::always_inline]] static bool oddFirst(float c, Words lowBits, Int32 first, Int32 last)
    {
        constexpr Int32 power = Int32(1) << v;
        if constexpr (v < V::OddPasses)
            return stride<2 * power, power>(reciprocalTables.odds, c / float(power), lowBits, first, last)
                   || oddFirst<v + 1>(c, lowBits, first, last);
        else
            return stride<power, 2 * power>(reciprocalTables.floats, c / float(power), lowBits, first, last);
    }

    // d = first..last, first 2 or where floatsFrom puts it, a block
    // boundary.
    static bool floatRange(Int32 c, Int32 first, Int32 last)
    {
        const Words lowBits = V::lowBits(c);
        if constexpr (V::OddPasses > 0) {
            if (last >= V::OddFirstFrom)
                return oddFirst<0>(float(c), lowBits, first, last);
        }
        return stride<1, 2>(reciprocalTables.floats, float(c), lowBits, first, last);
    }

    // A candidate that needs doubles at all takes them on to a block
    // boundary, so that its first float block is whole: a few more
    // divisors in doubles cost less than the lanes a block would leave out.
    static constexpr Int32 floatsFrom(Int32 start)
    {
        return start <= 2 ? start : 2 + ((start - 2 + Width - 1) & ~(Width - 1));
    }
    // A candidate whose root bound reaches OddFirstFrom is at least
    // (OddFirstFrom - 1)^2, and its floats start past 2^OddPasses.
    static constexpr bool multiplesFollowDoubles()
    {
        if constexpr (V::OddPasses == 0)
            return true;
        else
            return floatsFrom((((V::OddFirstFrom - 1) * (V::OddFirstFrom - 1)) >> QuotientBits) + 1)
                   > (Int32(1) << V::OddPasses);
    }
    static_assert(multiplesFollowDoubles(), "the multiples of 2^OddPasses leave out one the doubles do not take");
    static_assert(floatsFrom((0x7FFFFFFF >> QuotientBits) + 1) - 1 <= DoubleReciprocalCount + 1,
                  "the doubles run past their table");

    static bool run(Int32 c, Int32 bound)
    {
        return doublesFirst<VectorKernel>(c, bound);
    }
};

} // namespace numeric::kernels
