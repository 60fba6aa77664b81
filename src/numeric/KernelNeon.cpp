// NEON (Advanced SIMD) on 64-bit Arm, which every such CPU has: two doubles
// or four floats a vector, with a fused multiply-add.

#include "VectorKernel.h"

#include <arm_neon.h>

namespace numeric::kernels {

namespace {

struct Neon {
    using Doubles = float64x2_t;
    using DoubleMask = uint64x2_t;
    static constexpr Int32 DoubleLanes = 2;

    static Doubles splatDoubles(double v) { return vdupq_n_f64(v); }
    static Doubles loadDoubles(const double* p) { return vld1q_f64(p); }
    static Doubles iotaDoubles(Int32 first)
    {
        const double lanes[2] = {double(first), double(first) + 1.0};
        return vld1q_f64(lanes);
    }
    static Doubles minDoubles(Doubles a, Doubles b) { return vminq_f64(a, b); }
    static Doubles reciprocalDoubles(Doubles d) { return vdivq_f64(vdupq_n_f64(1.0), d); }

    static DoubleMask dividesDoubles(Doubles c, Doubles x)
    {
        // vfmaq takes the addend first, so this is FractionShift + c * x, rounded once. For c = 7
        // and x = 1/2, the quotient 3.5 leaves 0x80000 in the fraction bits, so the lane stays
        // clear.
        const uint64x2_t t = vreinterpretq_u64_f64(vfmaq_f64(vdupq_n_f64(FractionShift), c, x));
        return vceqzq_u64(vandq_u64(t, vdupq_n_u64(FractionBits)));
    }

    using Floats = float32x4_t;
    static constexpr Int32 FloatLanes = 4;
    // The larger limit holds only because quotientBits rounds once; a separate multiply and add
    // would need UnfusedQuotientBits.
    static constexpr int QuotientBits = FusedQuotientBits;

    // Its divisors in order, until it is timed on arm64 hardware: many
    // 64-bit Arm cores (Neoverse, Apple's) have first-level data caches of
    // 64 KB and more, which hold the reciprocals of the program's largest
    // root bound (58 KB) whole, though the smaller Cortex-A cores have
    // 32 KB.
    static constexpr int OddPasses = 0;
    static constexpr int Pairs = 4;

    static Floats splatFloats(float v) { return vdupq_n_f32(v); }
    static Floats loadFloats(const float* p) { return vld1q_f32(p); }
    static Floats iotaFloats(Int32 first, Int32 step)
    {
        const int32_t lanes[4] = {first, first + step, first + 2 * step, first + 3 * step};
        return vcvtq_f32_s32(vld1q_s32(lanes));
    }

    // Both vectors' divisors in order, eight 16-bit words, as matches packs
    // the quotients' low halves: one 16-bit multiply serves eight divisors.
    using Words = uint16x8_t;
    using Mask = uint16x8_t;

    static Words words(Floats d0, Floats d1)
    {
        return vuzp1q_u16(vreinterpretq_u16_u32(vcvtq_u32_f32(d0)), vreinterpretq_u16_u32(vcvtq_u32_f32(d1)));
    }
    static Words nextWords(Words w, Int32 step) { return vaddq_u16(w, vdupq_n_u16(uint16_t(step))); }
    static Words lowBits(Int32 c) { return vdupq_n_u16(uint16_t(c & 0xFFFF)); }
    static Words upTo(Words w, Int32 to) { return vandq_u16(w, vcleq_u16(w, vdupq_n_u16(uint16_t(to)))); }
    static Words upFrom(Words w, Int32 from) { return vandq_u16(w, vcgeq_u16(w, vdupq_n_u16(uint16_t(from)))); }

    static uint16x8_t quotientBits(Floats c, Floats x)
    {
        return vreinterpretq_u16_f32(vfmaq_f32(vdupq_n_f32(QuotientShift), c, x));
    }
    static Mask matches(Floats c, Floats x0, Floats x1, Words d, Words lowBits)
    {
        const uint16x8_t packed = vuzp1q_u16(quotientBits(c, x0), quotientBits(c, x1));
        // The product wraps mod 2^16. For c = 100000, d = 8 gives 12500 * 8, whose low bits 34464
        // equal c's; d = 7 rounds to 14286 and gives 34466, no match.
        return vceqq_u16(vmulq_u16(packed, d), lowBits);
    }
    static Mask either(Mask a, Mask b) { return vorrq_u16(a, b); }
    static bool any(Mask m) { return vmaxvq_u16(m) != 0; }
    // The across-vector maximum has no 64-bit form; a matching lane is all ones, so its 32-bit
    // halves show it too.
    static bool any(DoubleMask m) { return vmaxvq_u32(vreinterpretq_u32_u64(m)) != 0; }
};

} // namespace

bool neon(Int32 c, Int32 bound)
{
    return VectorKernel<Neon>::run(c, bound);
}

} // namespace numeric::kernels
