#pragma once

// The state of the yields that the test hooks may set, and nothing else may.

namespace ui::detail {

// EndProgram has run: no handler runs, yields return at once.
extern bool ending;
// Every yield runs the event loop.
extern bool everyCall;
// Dialogs get the frame the program draws, on any platform.
extern bool dialogFramesForced;

} // namespace ui::detail
