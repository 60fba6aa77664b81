#include "numeric/TrialDivision.h"

namespace numeric {

bool hasDivisorUpTo(Long c, Long bound)
{
    for (Long d = 2; d <= bound; ++d) {
        if (c % d == 0)
            return true;
    }
    return false;
}

} // namespace numeric
