#include "Kernels.h"

namespace numeric::kernels {

alignas(64) float floatReciprocals[FloatReciprocalCount];
alignas(64) double doubleReciprocals[DoubleReciprocalCount];
alignas(64) float oddReciprocals[OddReciprocalCount];

void buildReciprocals()
{
    // IEEE division rounds correctly, which is all the kernels assume. About
    // 71 000 divisions: some tens of microseconds, once.
    static const bool built = [] {
        for (Int32 i = 0; i < FloatReciprocalCount; ++i)
            floatReciprocals[i] = 1.0f / float(i + 2);
        for (Int32 i = 0; i < DoubleReciprocalCount; ++i)
            doubleReciprocals[i] = 1.0 / double(i + 2);
        for (Int32 i = 0; i < OddReciprocalCount; ++i)
            oddReciprocals[i] = 1.0f / float(2 * i + 1);
        return true;
    }();
    (void)built;
}

} // namespace numeric::kernels
