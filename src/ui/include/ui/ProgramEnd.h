#pragma once

// The end of the program: however the user ends it, every window closes at
// once, no handler runs after that and yields process nothing.

namespace ui {

// Closes every window at once and ends the program.
void EndProgram();

// Whether EndProgram has run.
bool programEnding();

// The program ends when its last window has closed.
void endIfNoWindowLeft();

namespace detail {
// What EndProgram runs first: the windows' own way to unload them all,
// handed in by the windows' code (Form), which this does not depend on.
void setWindowsUnloader(void (*unloadAll)());
} // namespace detail

} // namespace ui
