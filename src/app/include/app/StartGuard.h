#pragma once

// The program's start, from main() until its main window has first been
// painted: what goes wrong in between (no thread can be made, memory runs
// out, the toolkit gives up or crashes) ends it with one line on stderr and
// status 1, at once, instead of a hang or a core dump; a termination
// request in between ends it at once with status 0, as later EndProgram
// does. A thread that cannot be made ends it so at any time: the toolkit
// would wait for it for ever.

class QString;

namespace app {

// Arms the guard; before the application object is made.
void guardStart(const char* programName);

// Whether the program has started: termination requests go to its event
// loop from now on.
bool startFinished();

// The main window is on the screen: a crash from now on is a crash. Does
// nothing where the guard was not armed (tests run the program without it).
void finishStart();

// Ends the program as the guard does: the one line, then status 1.
[[noreturn]] void failStart(const char* reason);

// Ends the program so when a message the toolkit logs tells of a failure
// it would wait on for ever: a thread that could not be made.
void failOnHopelessMessage(const QString& message);

} // namespace app
