#include "numeric/KernelHooks.h"

#include "../Dispatch.h"

namespace numeric::testing {

void setDispatchedKernel(DivisionKernel kernel)
{
    detail::dispatched.store(detail::resolvedKernel(kernel), std::memory_order_relaxed);
}

DivisionKernel dispatchedKernel()
{
    const detail::Kernel current = detail::dispatched.load(std::memory_order_relaxed);
    for (const DivisionKernel kernel : {DivisionKernel::Avx512, DivisionKernel::Avx2, DivisionKernel::Sse2,
                                        DivisionKernel::Neon}) {
        if (kernelSupported(kernel) && current == detail::resolvedKernel(kernel))
            return kernel;
    }
    return DivisionKernel::Plain;
}

} // namespace numeric::testing
