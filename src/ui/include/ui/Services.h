#pragma once

// The services under every window: yielding to pending events from inside
// a computation, and running event handlers so that no error escapes them
// and nothing runs once the program is ending. Changed captions reach the
// screen before events run and when a handler returns.
//
// YieldToEvents is called before every trial divisor and every candidate,
// so it is time-sliced: events run when a few milliseconds have passed since
// they last ran, and a call in between costs a decrement and a branch.
// While a computation yields, windows repaint once per display frame.

#include <exception>

namespace ui {

namespace detail {
extern int yieldCountdown;
void yieldSlow();
// A handler called from the main loop starts a fresh time slice: events
// have just run.
void enterHandler();
void leaveHandler();
// Sets the program ending: no handler runs from now on, yields return at once.
void stopHandlers();
// A handler let through something other than a RuntimeError: a bug.
void reportEscapedException(const char* what) noexcept;
} // namespace detail

// Runs every pending event of every window, each to its end, then returns.
inline void YieldToEvents()
{
    if (--detail::yieldCountdown > 0)
        return;
    detail::yieldSlow();
}

// Whether EndProgram has run.
bool programEnding();

// The program ends when its last window has closed.
void endIfNoWindowLeft();

// Runs an event handler: not at all once the program is ending, and with
// anything it throws caught, since nothing may cross the event dispatch.
// The handlers that can meet a run-time error trap it themselves, so what
// arrives here is a bug: it is logged, and a debug build stops on it.
template <class Handler>
void runHandler(Handler&& handler) noexcept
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
