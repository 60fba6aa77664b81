#pragma once

// The vector kernels of trial division, one per instruction set, each in a
// file of its own that is compiled for that set alone; the kernel table in
// TrialDivision.cpp names their entry points and picks one at run time.
// Every kernel answers whether some d in 2..bound divides c, for c >= 2 and
// bound <= RootBound(c), and tries every such d. An x86 kernel returns with
// the upper halves of the vector registers clear, as the tests check: left
// in use, they slow every SSE instruction that runs after it.
//
// Nothing here but declarations and constants: an inline function that a
// kernel's file emitted would carry that file's instruction set to every
// caller (the kernel-symbols test checks it).
//
// How a kernel divides. The divisors d go through tables of correctly
// rounded reciprocals, x = fl(1/d), built once (buildReciprocals) and the
// same for every candidate: one of floats and one of doubles, of all
// integers up to the largest divisor each serves, not of primes, and floats
// laid out otherwise (below): the same reciprocals, or the same times a
// power of two, which gives the same products.
//
// Floats, for the quotients Q = c / d below 2^22, that is from
// d = (c >> 22) + 1 on. fl(c) and x carry a relative error of at most 2^-24
// each, so their exact product p lies within Q (2^-23 + 2^-48) of Q. A fused
// multiply-add forms p + 1.5 * 2^23 and rounds once, to the integer nearest
// p, say n, held in the low mantissa bits: the float's bit pattern is
// 0x4B400000 + n, n's low 16 bits with no conversion (a sum that rounds up to
// 2^24 reads as n = 2^22, as it should).
// - If d divides c, Q is an integer of at most 2^22 - 1, and
//   |p - Q| <= (2^22 - 1)(2^-23 + 2^-48) < 1/2, so n = Q and n d = c.
// - Otherwise n d != c, and |c - n d| = d |Q - n| <= d (|Q - p| + 1/2)
//   < d (1 + 2^-25) < 2^16, since d <= 46341: the low 16 bits of n d and c
//   differ.
// So d divides c exactly when (n d) mod 2^16 equals c mod 2^16, one 16-bit
// multiply and compare. Without a fused multiply-add (SSE2), the product is
// rounded first: t lies within Q (3 * 2^-24 + 2^-46) of Q, so the floats
// start at quotients below 2^21 instead, where that is below 3/8 + 2^-25,
// and |c - n d| stays below 0.88 d < 2^16. This takes the default
// round-to-nearest mode, which the program never leaves.
//
// A lane of a block that stands for no divisor (past the last) gets the
// word 0, whose product 0 equals c mod 2^16 only when
// 2^16 divides c: then 2, which every bound that reaches the floats
// covers, divides c too, and "some d divides c" is the right answer.
//
// Doubles, for the small divisors before that, whose quotients reach 2^30
// and whose d stay below 2^11 (a kernel may take them on to a block
// boundary, 1025 at most): with x = fl(1/d), c x lies within
// Q 2^-53 <= 2^-23 of Q. Adding 1.5 * 2^32 in the same multiply-add rounds
// it to a multiple of 2^-20 and leaves its fraction in the low 20 bits of
// the double. If d divides c, those bits are 0. Otherwise the fraction of Q
// lies between 1/d > 2^-11 and 1 - 1/d, which no error of 2^-23 and rounding
// of 2^-21 bring to 0 or 1: some of those bits are set. A separate multiply
// (SSE2) adds a rounding of at most 2^-23 to that, with the same outcome.

#include <cstddef>
#include <cstdint>

namespace numeric::kernels {

using Int32 = std::int32_t;

// RootBound(INT32_MAX), the largest divisor any candidate needs.
constexpr Int32 LargestDivisor = 46341;

// The first divisor each kernel runs in floats; the ones before go through
// doubles.
constexpr int FusedQuotientBits = 22;
constexpr int UnfusedQuotientBits = 21;

// 1.5 * 2^23 and 1.5 * 2^32: added to a quotient, they leave its integer
// part (floats) or its fraction (doubles) in the low bits.
constexpr float QuotientShift = 12582912.0f;
constexpr double FractionShift = 6442450944.0;
constexpr long long FractionBits = 0xFFFFF;

// The tables (ReciprocalTables, below): floats[d - 2] = fl(1/d) for
// d = 2, 3, ..., and doubles likewise. Both run on past the largest divisor
// they serve by a whole AVX-512 block, which reads them in aligned blocks.
constexpr Int32 FloatReciprocalCount = 46592;
constexpr Int32 DoubleReciprocalCount = 1040;

// odds[i] = fl(1/(2i + 1)) for i = 0, 1, .... Since
// fl(1/(2^v m)) = fl(1/m) / 2^v exactly, fl(c) / 2^v times fl(1/m) is the
// product the divisor 2^v m would give, and so is fl(c) / 2 times
// floats' fl(1/k) for 2k. The AVX-512 kernel takes the upper half of a
// candidate's divisors from the odd ones and the first half of floats; the
// AVX2 kernel takes the odd divisors first, then twice them and so on, and
// past some power its multiples from floats. Either reads less memory than
// the divisors in order would, which keeps more of a large root bound's
// reciprocals within a first-level cache.
constexpr Int32 OddReciprocalCount = 23424;

// Where the tables lie against one another. A first-level data cache keeps
// a line in one of 64 sets, by its address within a 4 KB page (32 KB of 8
// ways, 48 KB of 12), so the lines a candidate reads should spread evenly
// over them. At the largest root bound the windows ask for, RootBound of
// 214 749 263, the AVX2 kernel reads the first 462 lines of odds at most,
// 7 or 8 in each set, then the first 8 lines of doubles and the first 16
// of floats: those start in the sets right after the odd ones' reach, so
// that no set holds more than 8 of the lines.
constexpr Int32 CacheLine = 64;
constexpr Int32 CacheSets = 64;
constexpr Int32 LargestWindowRootBound = 14654;
constexpr Int32 OddLinesRead = ((LargestWindowRootBound - 1) / 2 + 64) * 4 / CacheLine + 1;
constexpr Int32 DoubleLinesRead = 8;
constexpr Int32 FloatLinesRead = 16;
static_assert(OddLinesRead % CacheSets + DoubleLinesRead + FloatLinesRead <= CacheSets);
// Bytes from line `lines` on to the next line in set `set`: 1 to 64 lines,
// since an array cannot be empty.
constexpr Int32 padTo(Int32 lines, Int32 set)
{
    return ((set - lines - 1) % CacheSets + CacheSets) % CacheSets * CacheLine + CacheLine;
}
constexpr Int32 OddLines = OddReciprocalCount * 4 / CacheLine;
static_assert(OddLines * CacheLine == OddReciprocalCount * 4 && DoubleReciprocalCount * 8 % CacheLine == 0);
constexpr Int32 DoublesAt = OddLines + padTo(OddLines, OddLinesRead % CacheSets) / CacheLine;
constexpr Int32 DoubleLines = DoubleReciprocalCount * 8 / CacheLine;

struct alignas(4096) ReciprocalTables {
    float odds[OddReciprocalCount];
    char afterOdds[padTo(OddLines, OddLinesRead % CacheSets)];
    double doubles[DoubleReciprocalCount];
    char afterDoubles[padTo(DoublesAt + DoubleLines, (OddLinesRead + DoubleLinesRead) % CacheSets)];
    float floats[FloatReciprocalCount];
};
// Every table starts on a line, for the kernels' aligned loads, and in the
// set it should.
static_assert(offsetof(ReciprocalTables, doubles) / CacheLine % CacheSets == OddLinesRead % CacheSets);
static_assert(offsetof(ReciprocalTables, floats) / CacheLine % CacheSets
              == (OddLinesRead + DoubleLinesRead) % CacheSets);
static_assert(offsetof(ReciprocalTables, doubles) % CacheLine == 0
              && offsetof(ReciprocalTables, floats) % CacheLine == 0);
extern ReciprocalTables reciprocalTables;

// Fills the tables; the dispatch calls it before any kernel runs.
void buildReciprocals();

} // namespace numeric::kernels
