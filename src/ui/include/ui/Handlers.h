#pragma once

// Running event handlers so that no error escapes them and nothing runs
// once the program is ending.

#include "ui/ProgramEnd.h"
#include "ui/Yield.h"

#include <exception>

namespace ui {

namespace detail {
// A handler let through something other than a RuntimeError: a bug.
void reportEscapedException(const char* what) noexcept;
} // namespace detail

// Runs an event handler: not at all once the program is ending, and with
// anything it throws caught, since nothing may cross the event dispatch.
// The handlers that can meet a run-time error trap it themselves, so what
// arrives here is a bug: it is logged, and a debug build stops on it.
template <class Handler> void runHandler(Handler&& handler) noexcept
{
    if (programEnding())
        return;
    detail::enterHandler();
    try {
        handler();
    } catch (const std::exception& error) {
        detail::reportEscapedException(error.what());
    } catch (...) {
        detail::reportEscapedException(nullptr);
    }
    detail::leaveHandler();
}

} // namespace ui
