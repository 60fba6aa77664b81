#include "numeric/EmulatedKernels.h"

#include "../Kernels.h"

#include <vector>

namespace numeric::kernels {
#if defined(QUORIN_EMULATED_AVX512)
bool emulatedAvx512(Int32 c, Int32 bound);
#endif
} // namespace numeric::kernels

namespace numeric::testing {

std::span<const EmulatedKernel> emulatedKernels()
{
    static const std::vector<EmulatedKernel> emulated = [] {
        // They read the reciprocal tables as the kernels do.
        kernels::buildReciprocals();
        return std::vector<EmulatedKernel>
        {
#if defined(QUORIN_EMULATED_AVX512)
            {"avx512", kernels::emulatedAvx512},
#endif
        };
    }();
    return emulated;
}

} // namespace numeric::testing
