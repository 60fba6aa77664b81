#pragma once

// For tests only; the program does not link this.

namespace ui::testing {

// Every yield runs the event loop, so tests can act inside any yield.
void setYieldOnEveryCall(bool on);
// Undoes EndProgram, so one test process can end the program more than once.
void resetProgramEnd();

} // namespace ui::testing
