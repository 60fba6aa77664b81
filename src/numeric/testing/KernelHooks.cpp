#include "numeric/KernelHooks.h"

#include "../Dispatch.h"

#include <vector>

namespace numeric {

bool hasDivisorUpTo(DivisionKernel kernel, Int32 c, Int32 bound)
{
    // Looked up here, since a benchmark asks for one per candidate.
    static const std::vector<detail::Kernel> functions = [] {
        std::vector<detail::Kernel> result;
        for (int row = 0; row < int(detail::kernelTable().size()); ++row)
            result.push_back(detail::resolvedKernel(row));
        return result;
    }();
    return functions[size_t(kernel)](c, bound);
}

DivisionKernel fastestSupportedKernel()
{
    return DivisionKernel(detail::fastestKernel());
}

} // namespace numeric

namespace numeric::testing {

std::span<const KernelInfo> kernels()
{
    static const std::vector<KernelInfo> infos = [] {
        std::vector<KernelInfo> result;
        for (const detail::KernelRow& row : detail::kernelTable()) {
            const int index = int(result.size());
            result.push_back({DivisionKernel(index), row.name, row.title, row.requirement,
                              detail::kernelSupported(index), row.cpuRuns != nullptr});
        }
        return result;
    }();
    return infos;
}

const KernelInfo& kernelInfo(DivisionKernel kernel)
{
    return kernels()[size_t(kernel)];
}

void setDispatchedKernel(DivisionKernel kernel)
{
    detail::dispatched.store(detail::resolvedKernel(int(kernel)), std::memory_order_relaxed);
}

DivisionKernel dispatchedKernel()
{
    // Unsupported rows resolve to Plain's function, so only supported ones
    // can name it; the fastest first, since Plain's is shared.
    const detail::Kernel current = detail::dispatched.load(std::memory_order_relaxed);
    for (int row = int(detail::kernelTable().size()) - 1; row > 0; --row) {
        if (detail::kernelSupported(row) && current == detail::resolvedKernel(row))
            return DivisionKernel(row);
    }
    return DivisionKernel::Plain;
}

} // namespace numeric::testing
