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

// A window's handler or procedure under its trap: the message goes to the
// window's message label, unless the window was closed while the body ran.
template <class Window, class MessageLabel, class Body>
bool guarded(const Window& window, MessageLabel* messageLabel, const TrapMessages& messages, Body&& body) noexcept
{
    return ErrorTrap(std::forward<Body>(body), messages, [&](const QString& message) {
        if (window.isLoaded())
            messageLabel->setCaption(message);
    });
}

} // namespace numeric
