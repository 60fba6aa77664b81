#pragma once

// Yielding to pending events from inside a computation, so that other
// windows stay usable and a computation started in them runs nested here.
//
// A computation yields before every trial divisor and every candidate, so
// the yield is time-sliced: events run when a few milliseconds have passed
// since they last ran, and a call in between costs a decrement and a
// branch (a loop of cheaper steps takes such calls a run at a time, through
// Form.h's skipQuietYields). Changed captions reach the screen before events
// run and when a handler returns; while a computation yields, windows
// repaint once per display frame. Form.h's YieldToEvents is the call
// computations make.

namespace ui::detail {

extern int yieldCountdown;
// The yield once the countdown is out: runs events if the slice is over.
void yieldSlow();

// A handler called from the main loop starts a fresh time slice: events
// have just run. Leaving the last, what long work held is painted.
void enterHandler();
void leaveHandler();

} // namespace ui::detail
