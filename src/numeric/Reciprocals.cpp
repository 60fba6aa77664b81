#include "Kernels.h"

namespace numeric::kernels {

ReciprocalTables reciprocalTables;

void buildReciprocals()
{
    // IEEE division rounds correctly, which is all the kernels assume. About
    // 71 000 divisions: some tens of microseconds, once.
    static const bool built = [] {
        for (Int32 i = 0; i < FloatReciprocalCount; ++i)
            reciprocalTables.floats[i] = 1.0f / float(i + 2);
        for (Int32 i = 0; i < DoubleReciprocalCount; ++i)
            reciprocalTables.doubles[i] = 1.0 / double(i + 2);
        for (Int32 i = 0; i < OddReciprocalCount; ++i)
            reciprocalTables.odds[i] = 1.0f / float(2 * i + 1);
        return true;
    }();
    (void)built;
}

} // namespace numeric::kernels
