#pragma once

// For tests only; the program does not link this.

#include <functional>

class QAccessibleEvent;

namespace ui::testing {

// Receives what the program tells assistive technology itself (label
// texts, announcements), as if a screen reader listened; empty stops it.
void watchAssistiveEvents(std::function<void(QAccessibleEvent&)> watcher);

// The yield a computation makes, without a window to outlive.
void yieldToEvents();
// Every yield runs the event loop, so tests can act inside any yield.
void setYieldOnEveryCall(bool on);
// Gives dialogs the frame the program draws where the compositor leaves
// frames to it, on any platform.
void drawDialogFrames(bool on);
// Undoes EndProgram, so one test process can end the program more than once.
void resetProgramEnd();

} // namespace ui::testing
