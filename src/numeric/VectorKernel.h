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
//   WideStart: the least last whose upper half is halved (past
//     LargestDivisor: none), and then halfFloats (v / 2);
//   Floats, FloatLanes: a vector of floats; splatFloats,
//     loadFloats (from an address aligned to the vector),
//     iotaFloats(first, step) (first, first + step, ...);
//   QuotientBits: FusedQuotientBits or UnfusedQuotientBits;
//   Words: the low 16 bits of the divisors of two float vectors, laid out as
//     V compares them; words(d0, d1), nextWords(w, step), lowBits(c),
//     upTo(w, to): w with 0 for the divisors past to;
//   Mask, matches(c0, x0, c1, x1, words, lowBits): lanes where d divides c,
//     given x0, x1 = fl(1/d) of the two vectors, to be multiplied by c0 and
//     c1; either(a, b); any(m), any(DoubleMask).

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
    static_assert(2 * OddReciprocalCount - LargestDivisor >= Width, "a last halved block reads past the odd divisors");

    using Floats = typename V::Floats;
    using Words = typename V::Words;
    using Mask = typename V::Mask;

    // d = 2..last; the last vector repeats last in the lanes past it, their
    // reciprocals from the divider.
    static bool doubleRange(Int32 c, Int32 last)
    {
        const typename V::Doubles dividend = V::splatDoubles(double(c));
        const double* x = doubleReciprocals;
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

    // Consecutive divisors from 2 + a multiple of Width, so that every load
    // of their reciprocals is aligned. Pair p: the low vector's reciprocals
    // at low + p * PairWidth, the high one's Lanes further.
    struct Consecutive {
        const float* low;

        static constexpr Int32 LowStep = PairWidth;
        const float* high() const { return low + Lanes; }
        void next() { low += Width; }
    };

    // The upper half of the divisors: in each pair the low vector holds
    // even divisors 2k for consecutive k, whose reciprocals are fl(1/k) / 2
    // exactly, so fl(c) / 2 times floatReciprocals (read already for the
    // lower half) gives their products; the high vector the odd 2k + 1
    // after each, from oddReciprocals. A candidate so reads three quarters
    // of the memory its divisors would need, which keeps more of it in a
    // first-level cache.
    struct Halved {
        const float* low;
        const float* odd;

        static constexpr Int32 LowStep = Lanes;
        const float* high() const { return odd; }
        void next()
        {
            low += Width / 2;
            odd += Width / 2;
        }
    };

    struct Block {
        Words words[Pairs];

        void next() { advance(Width); }
        void advance(Int32 by)
        {
#pragma GCC unroll 4
            for (Words& w : words)
                w = V::nextWords(w, by);
        }
        Block upTo(Int32 to) const
        {
            Block result;
#pragma GCC unroll 4
            for (int p = 0; p < Pairs; ++p)
                result.words[p] = V::upTo(words[p], to);
            return result;
        }
    };

    // Whether some divisor of the block divides c, the reciprocals where
    // at points. A word 0 stands for no divisor (Kernels.h says why that
    // is exact).
    template <class At>
    [[gnu::always_inline]] static Mask pairMatches(const At& at, const Block& block, int p, Floats c0, Floats c1,
                                                   Words lowBits)
    {
        return V::matches(c0, V::loadFloats(at.low + p * At::LowStep), c1, V::loadFloats(at.high() + p * At::LowStep),
                          block.words[p], lowBits);
    }
    // Pairs From..To - 1 of the block, joined.
    template <int From, int To, class At>
    [[gnu::always_inline]] static Mask pairsMatch(const At& at, const Block& block, Floats c0, Floats c1, Words lowBits)
    {
        Mask hits = pairMatches(at, block, From, c0, c1, lowBits);
#pragma GCC unroll 4
        for (int p = From + 1; p < To; ++p)
            hits = V::either(hits, pairMatches(at, block, p, c0, c1, lowBits));
        return hits;
    }
    template <class At>
    [[gnu::always_inline]] static bool divides(const At& at, const Block& block, Floats c0, Floats c1, Words lowBits)
    {
        return V::any(pairsMatch<0, Pairs>(at, block, c0, c1, lowBits));
    }
    // The same in two halves, the first tested alone: a block where most
    // composite candidates end.
    template <class At>
    [[gnu::always_inline]] static bool dividesSooner(const At& at, const Block& block, Floats c0, Floats c1,
                                                     Words lowBits)
    {
        return V::any(pairsMatch<0, Pairs / 2>(at, block, c0, c1, lowBits))
               || V::any(pairsMatch<Pairs / 2, Pairs>(at, block, c0, c1, lowBits));
    }

    // d = base..end, the blocks from base; the last block may run on to
    // last, its lanes past last left out.
    template <class At>
    [[gnu::always_inline]] static bool blocks(At at, Block block, Int32 base, Int32 end, Int32 last, Floats c0,
                                              Floats c1, Words lowBits)
    {
        if (dividesSooner(at, base + Width - 1 > last ? block.upTo(last) : block, c0, c1, lowBits))
            return true;
        at.next();
        block.next();
        base += Width;
        // The blocks from here to this one are whole and needed.
        const Int32 wholeTo = end < last - Width + 1 ? end : last - Width + 1;
        for (; base <= wholeTo; base += Width) {
            if (divides(at, block, c0, c1, lowBits))
                return true;
            at.next();
            block.next();
        }
        return base <= end && divides(at, block.upTo(last), c0, c1, lowBits);
    }

    // The words of the block from base: pair p's low vector d, d + step,
    // ... from base + p * PairWidth, its high vector each plus highOffset.
    // Built from constants and moved to base, so that a candidate spends
    // one add a pair on them.
    template <Int32 Step, Int32 HighOffset> [[gnu::always_inline]] static Block firstBlock(Int32 base)
    {
        Block block;
#pragma GCC unroll 4
        for (int p = 0; p < Pairs; ++p) {
            const Int32 d = p * PairWidth;
            block.words[p] = V::words(V::iotaFloats(d, Step), V::iotaFloats(d + HighOffset, Step));
        }
        block.advance(base);
        return block;
    }

    // d = first..last, first 2 or where floatsFrom puts it, a block
    // boundary: consecutive blocks, and past WideStart the halved ones for
    // about the upper half.
    static bool floatRange(Int32 c, Int32 first, Int32 last)
    {
        const Floats dividend = V::splatFloats(float(c));
        const Words lowBits = V::lowBits(c);
        const Consecutive consecutive{floatReciprocals + (first - 2)};
        const Block block = firstBlock<1, Lanes>(first);
        if constexpr (V::WideStart <= LargestDivisor) {
            if (last >= V::WideStart)
                return halvedRange(dividend, lowBits, consecutive, block, first, last);
        }
        return blocks(consecutive, block, first, last, last, dividend, dividend, lowBits);
    }

    // The same with the upper half halved.
    [[gnu::always_inline]] static bool halvedRange(Floats dividend, Words lowBits, Consecutive consecutive, Block block,
                                                   Int32 first, Int32 last)
    {
        // The first halved block: at or above last / 2, where k - 2 for its
        // first divisor 2k is a multiple of Lanes, so that both its tables
        // load aligned. Far above first, which is at most 514.
        const Int32 split = (last / 2 + 2 * Lanes - 5) / (2 * Lanes) * (2 * Lanes) + 4;
        if (blocks(consecutive, block, first, split - 1, last, dividend, dividend, lowBits))
            return true;
        const Int32 k = split / 2;
        const Halved halved{floatReciprocals + (k - 2), oddReciprocals + (k - 2)};
        return blocks(halved, firstBlock<2, 1>(split), split, last, last, V::halfFloats(dividend), dividend, lowBits);
    }

    // A candidate that needs doubles at all takes them on to a block
    // boundary, so that its first float block is whole: a few more
    // divisors in doubles cost less than the lanes a block would leave out.
    static constexpr Int32 floatsFrom(Int32 start)
    {
        return start <= 2 ? start : 2 + ((start - 2 + Width - 1) & ~(Width - 1));
    }
    static_assert(floatsFrom((0x7FFFFFFF >> QuotientBits) + 1) - 1 <= DoubleReciprocalCount + 1,
                  "the doubles run past their table");

    static bool run(Int32 c, Int32 bound)
    {
        return doublesFirst<VectorKernel>(c, bound);
    }
};

} // namespace numeric::kernels
