// The AVX-512 kernel's own file, compiled once more for the x86-64 baseline
// against the emulated intrinsics of EmulatedAvx512.h (this target sets
// QUORIN_EMULATED_AVX512). Included rather than listed in the target, so
// that the kernel file's AVX-512 options stay with the kernel file.
#include "../KernelAvx512.cpp"
