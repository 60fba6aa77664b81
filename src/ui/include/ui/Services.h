#pragma once

// The services under every window: yielding to pending events from inside
// a computation, ending the program, and running event handlers so that no
// error escapes them and nothing runs once the program is ending.
//
// YieldToEvents is called before every trial divisor and every candidate,
// so it is time-sliced: events run when a few milliseconds have passed since
// they last ran, and a call in between costs a decrement and a branch.
// While a computation yields, windows repaint once per display frame.

namespace ui {

class Form;
class Label;

namespace detail {
extern int yieldCountdown;
void yieldSlow();
void queueCaption(Label* label);
void dropCaption(Label* label);
// A handler called from the main loop starts a fresh time slice: events
// have just run.
void enterHandler();
void leaveHandler();
} // namespace detail

// Runs every pending event of every window, each to its end, then returns.
inline void YieldToEvents()
{
    if (--detail::yieldCountdown > 0)
        return;
    detail::yieldSlow();
}

// Hands every changed label caption to the screen.
void flushCaptions();

// Closes every window at once and ends the program; no handler runs after
// it and yields process nothing.
void EndProgram();
bool programEnding();

// The program ends when its last window has closed.
void endIfNoWindowLeft();

// Runs an event handler: not at all once the program is ending, and with
// anything it throws caught, since nothing may cross the event dispatch.
template <class Handler>
void runHandler(Handler&& handler) noexcept
{
    if (programEnding())
        return;
    detail::enterHandler();
    try {
        handler();
    } catch (...) {
        // Guarded handlers report their own errors; this is the last fence.
    }
    detail::leaveHandler();
    flushCaptions();
}

namespace testing {
// Every yield runs the event loop, so tests can act inside any yield.
void setYieldOnEveryCall(bool on);
// Undoes EndProgram, so one test process can end the program more than once.
void resetProgramEnd();
} // namespace testing

} // namespace ui
