#pragma once

// The error trap of one event handler or procedure: runs its body, and when
// a RuntimeError (or anything else) escapes, reports the handler's message
// for Overflow or its generic one. What the body did before stays done.
// Anything but a RuntimeError is a bug or a machine short of memory, which
// the user's message does not tell a developer: it goes to stderr too.

#include "numeric/Numeric.h"

#include <QString>

#include <exception>
#include <utility>

namespace numeric {

namespace detail {
// Tells stderr, once for each type, that a trap met something other than a
// RuntimeError; `error` is null for what is not a std::exception.
void reportUnexpectedError(const std::exception* error) noexcept;
} // namespace detail

struct TrapMessages {
    QString overflow; // error number 6
    QString other;    // every other number
};

// Returns true when the body ran to its end. `report` receives the message.
template <class Body, class Report> bool ErrorTrap(Body&& body, const TrapMessages& messages, Report&& report) noexcept
{
    const QString* message = &messages.other;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const RuntimeError& error) {
        if (error.number() == Overflow)
            message = &messages.overflow;
    } catch (const std::exception& error) {
        detail::reportUnexpectedError(&error);
    } catch (...) {
        detail::reportUnexpectedError(nullptr);
    }
    try {
        std::forward<Report>(report)(*message);
    } catch (...) {
        // Nothing sensible is left to do when even the report fails.
    }
    return false;
}

} // namespace numeric
