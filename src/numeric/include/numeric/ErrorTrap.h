#pragma once

// The error trap of one event handler or procedure: runs its body, and when
// a RuntimeError (or anything else) escapes, reports the handler's message
// for Overflow or its generic one. What the body did before stays done.

#include "numeric/Numeric.h"

#include <QString>

#include <utility>

namespace numeric {

struct TrapMessages {
    QString overflow; // error number 6
    QString other;    // every other number
};

// Returns true when the body ran to its end. `report` receives the message.
template <class Body, class Report>
bool ErrorTrap(Body&& body, const TrapMessages& messages, Report&& report) noexcept
{
    const QString* message = &messages.other;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const RuntimeError& error) {
        if (error.number() == Overflow)
            message = &messages.overflow;
    } catch (...) {
    }
    try {
        std::forward<Report>(report)(*message);
    } catch (...) {
        // Nothing sensible is left to do when even the report fails.
    }
    return false;
}

} // namespace numeric
