#pragma once

// The program as a user meets it, for window tests: a fresh main window,
// maximized, with the factorization window open, and the means to press
// toolbar buttons and to act from inside a running computation's yields.

#include "app/MDIForm1.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;

namespace testsupport {

class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    MDIForm1& main() { return *m_main; }
    frmPrimeFactorization* factorization() { return m_main->factorization.data(); }

    // The window a toolbar button opens, while it is open; none for Exit.
    ui::Form* form(ToolbarButton button);
    QAction* toolbarAction(ToolbarButton button);
    void pressToolbarButton(ToolbarButton button);

private:
    std::unique_ptr<MDIForm1> m_main;
};

// Lets queued destruction and other posted events run.
void settle();

// Runs `action` from inside the next yield of whatever runs now (every
// yield runs the event loop while a test is armed).
void duringNextYield(std::function<void()> action);
// The same, `yields` yields from now (1: the next), for a run that lasts
// that long: well into a computation, once it has shown some results.
void duringYield(int yields, std::function<void()> action);

// Clicks a button with the mouse, as a user would.
void click(QAbstractButton* button);

// For tests that run the whole program: its main window while it is shown,
// and a click on one of its toolbar buttons.
MDIForm1* runningMainWindow();
void pressToolbarButton(MDIForm1* main, ToolbarButton button);

// Runs the whole program as main() does, with `drive` acting on it from
// inside its event loop, and returns its exit status. Whatever `drive`
// finds, the program is ended afterwards, so a failed check cannot leave
// it running.
int runDriven(const std::function<void()>& drive);

} // namespace testsupport
