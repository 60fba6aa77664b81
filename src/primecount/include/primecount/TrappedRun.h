#pragma once

// A run of candidates under one error trap rather than one trap each: the
// count pays for a trap once per run, and a candidate that fails is still
// reported alone, the run going on with the next one, as though each
// candidate had its own trap.

#include "numeric/ErrorTrap.h"

namespace primecount {

// Calls step(c) for each c from first to last (first <= last), in order.
// When step(c) throws, `report` gets the trap's message for it, and the run
// goes on with c + 1.
template <class Step, class Report>
void forEachTrapped(numeric::Int32 first, numeric::Int32 last, Step&& step, const numeric::TrapMessages& messages,
                    Report&& report)
{
    Q_ASSERT(first <= last);
    numeric::Int32 c = first;
    for (;;) {
        const bool ranToEnd = numeric::ErrorTrap(
            [&] {
                for (;; ++c) {
                    step(c);
                    if (c == last)
                        return;
                }
            },
            messages, report);
        // Past last there is nothing to go on with, and c + 1 may not exist.
        if (ranToEnd || c == last)
            return;
        ++c;
    }
}

} // namespace primecount
