#pragma once

// The AVX-512 intrinsics for the tests' second build of KernelAvx512.cpp,
// which runs on any x86-64 CPU: SIMD Everywhere (libsimde-dev) emulates
// them under their own names. Nothing the program links includes this.
//
// Where simde falls short of the instructions, the gaps are filled here with
// what the instruction does, from forms simde has: each kernel's exactness
// rests on the instructions, so an emulation that differs from them would
// prove nothing. simde's vectors are the compiler's vector types here
// (g++ and clang), whose lanes these read by index.

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include <cmath>
#include <cstdint>

namespace numeric::kernels {

namespace {

// simde 0.7.4 names the mask types simde__mmaskN only.
using __mmask8 = simde__mmask8;
using __mmask32 = simde__mmask32;

// Its aliases of these take a fourth argument, which the intrinsics have not.
#undef _mm512_mask_cmpge_epu16_mask
#undef _mm512_mask_cmple_epu16_mask

__mmask32 _mm512_mask_cmpge_epu16_mask(__mmask32 k, __m512i a, __m512i b)
{
    return simde_mm512_mask_cmpge_epu16_mask(k, a, b);
}

__mmask32 _mm512_mask_cmple_epu16_mask(__mmask32 k, __m512i a, __m512i b)
{
    return simde_mm512_mask_cmple_epu16_mask(k, a, b);
}

// It forms a multiply-add as a product and a sum, two roundings,
// where there is no FMA unit; the instruction rounds once, which the proof
// of the float quotients needs.
#undef _mm512_fmadd_ps
#undef _mm512_fmadd_pd

__m512 _mm512_fmadd_ps(__m512 a, __m512 b, __m512 c)
{
    for (int i = 0; i < 16; ++i)
        a[i] = std::fma(a[i], b[i], c[i]);
    return a;
}

__m512d _mm512_fmadd_pd(__m512d a, __m512d b, __m512d c)
{
    for (int i = 0; i < 8; ++i)
        a[i] = std::fma(a[i], b[i], c[i]);
    return a;
}

// Its 16-bit add is a signed add of vector elements, whose overflow is
// undefined; the instruction wraps round, as the kernel's words do.
#undef _mm512_add_epi16

__m512i _mm512_add_epi16(__m512i a, __m512i b)
{
    using Words = std::uint16_t __attribute__((vector_size(64)));
    return __m512i(Words(a) + Words(b));
}

// Forms it lacks. A 16-bit word equals another when it is neither
// below nor above it.
#if !defined(_mm512_mask_cmpeq_epi16_mask)
__mmask32 _mm512_mask_cmpeq_epi16_mask(__mmask32 k, __m512i a, __m512i b)
{
    return _mm512_mask_cmple_epu16_mask(_mm512_mask_cmpge_epu16_mask(k, a, b), a, b);
}
#endif

#if !defined(_mm512_mask_cmpneq_epi16_mask)
__mmask32 _mm512_mask_cmpneq_epi16_mask(__mmask32 k, __m512i a, __m512i b)
{
    return k & ~_mm512_mask_cmpeq_epi16_mask(0xFFFFFFFF, a, b);
}
#endif

#if !defined(_mm512_mask_testn_epi64_mask)
__mmask8 _mm512_mask_testn_epi64_mask(__mmask8 k, __m512i a, __m512i b)
{
    return k & _mm512_testn_epi64_mask(a, b);
}
#endif

// The mask registers are plain integers here.
#if !defined(_kor_mask32)
__mmask32 _kor_mask32(__mmask32 a, __mmask32 b)
{
    return a | b;
}
#endif

#if !defined(_kortestz_mask32_u8)
unsigned char _kortestz_mask32_u8(__mmask32 a, __mmask32 b)
{
    return (a | b) == 0;
}
#endif

#if !defined(_kortestc_mask32_u8)
unsigned char _kortestc_mask32_u8(__mmask32 a, __mmask32 b)
{
    return (a | b) == 0xFFFFFFFF;
}
#endif

} // namespace

} // namespace numeric::kernels
