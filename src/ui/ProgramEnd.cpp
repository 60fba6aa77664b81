/*
 * Ends the program in a fixed order: handlers and yields stop, windows are unloaded, those left
 * are hidden, and the main loop is told to exit.
 */
#include "ui/ProgramEnd.h"

#include "ServiceState.h"
#include "ui/Yield.h"

#include <QApplication>
#include <QWidget>

#include <climits>

namespace ui {

namespace {
void (*unloadWindows)() = nullptr;
} // namespace

namespace detail {
void setWindowsUnloader(void (*unloadAll)())
{
    unloadWindows = unloadAll;
}
} // namespace detail

void EndProgram()
{
    // The flag is set before the windows unload, so a call made during that does nothing.
    if (programEnding())
        return;
    // No handler runs from now on, and yields return at once.
    detail::ending = true;
    detail::yieldCountdown = INT_MAX;
    if (unloadWindows)
        unloadWindows();
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    // This only asks the loop to stop: the caller still runs on to its return.
    QCoreApplication::exit(0);
}

bool programEnding()
{
    return detail::ending;
}

void endIfNoWindowLeft()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->testAttribute(Qt::WA_QuitOnClose))
            return;
    }
    QCoreApplication::quit();
}

} // namespace ui
