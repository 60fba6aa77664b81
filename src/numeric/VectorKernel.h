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
//   Floats, FloatLanes: a vector of floats; splatFloats, loadFloats,
//     iotaFloats, minFloats, reciprocalFloats;
//   QuotientBits: FusedQuotientBits or UnfusedQuotientBits;
//   Words: the low 16 bits of the divisors of two float vectors, laid out as
//     V compares them; words(d0, d1), nextWords(w, step), lowBits(c);
//   Mask, matches(c, x0, x1, words, lowBits): lanes where d divides c, given
//     x0, x1 = fl(1/d) of the two vectors; either(a, b); any(m), any(DoubleMask).

#include "Kernels.h"

namespace numeric::kernels {

// Whether some d in 2..bound divides c, for a kernel K with QuotientBits,
// doubleRange(c, last) (d = 2..last) and floatRange(c, first, last): small
// divisors of a large c leave quotients too large for floats, and those go
// through doubles. A bound below 2 leaves both ranges empty. K comes from a
// kernel file's unnamed namespace, so that the instance stays in that file.
template <class K> bool doublesFirst(Int32 c, Int32 bound)
{
    const Int32 start = (c >> K::QuotientBits) + 1;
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
    // Divisors a block of two float vectors holds.
    static constexpr Int32 Block = 2 * V::FloatLanes;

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

    // d = first..last, two blocks a round, so that one test and branch
    // serves four vectors.
    static bool floatRange(Int32 c, Int32 first, Int32 last)
    {
        const typename V::Floats dividend = V::splatFloats(float(c));
        const typename V::Words lowBits = V::lowBits(c);
        typename V::Words words0 = V::words(V::iotaFloats(first), V::iotaFloats(first + V::FloatLanes));
        typename V::Words words1 = V::nextWords(words0, Block);
        const float* x = floatReciprocals + (first - 2);
        Int32 next = first;
        for (; next + 2 * Block - 1 <= last; next += 2 * Block, x += 2 * Block) {
            const typename V::Mask hits =
                V::either(V::matches(dividend, V::loadFloats(x), V::loadFloats(x + V::FloatLanes), words0, lowBits),
                          V::matches(dividend, V::loadFloats(x + Block), V::loadFloats(x + Block + V::FloatLanes),
                                     words1, lowBits));
            if (V::any(hits))
                return true;
            words0 = V::nextWords(words0, 2 * Block);
            words1 = V::nextWords(words1, 2 * Block);
        }
        if (next + Block - 1 <= last) {
            if (V::any(V::matches(dividend, V::loadFloats(x), V::loadFloats(x + V::FloatLanes), words0, lowBits)))
                return true;
            next += Block;
        }
        if (next > last)
            return false;
        const typename V::Floats end = V::splatFloats(float(last));
        const typename V::Floats d0 = V::minFloats(V::iotaFloats(next), end);
        const typename V::Floats d1 = V::minFloats(V::iotaFloats(next + V::FloatLanes), end);
        return V::any(
            V::matches(dividend, V::reciprocalFloats(d0), V::reciprocalFloats(d1), V::words(d0, d1), lowBits));
    }

    static bool run(Int32 c, Int32 bound) { return doublesFirst<VectorKernel>(c, bound); }
};

} // namespace numeric::kernels
