#include "ui/Services.h"

#include "ui/Controls.h"
#include "ui/Form.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

// Events run when this much time has passed since they last ran: well
// under a display frame, so no user can tell.
constexpr auto Slice = std::chrono::milliseconds(5);
// Between clock reads: often enough to keep the slice, rare enough to be free.
constexpr auto CheckSpacing = std::chrono::microseconds(50);
constexpr int MaxCallsBetweenChecks = 1 << 16;

bool ending = false;
bool everyCall = false;
int handlerDepth = 0;
int callsBetweenChecks = 1;
Clock::time_point lastEvents;
Clock::time_point lastCheck;

std::vector<Label*>& queuedCaptions()
{
    static std::vector<Label*> labels;
    return labels;
}

void runEvents()
{
    flushCaptions();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    lastEvents = lastCheck = Clock::now();
    // The work per call may differ in the next slice: learn its pace anew.
    callsBetweenChecks = 1;
}

} // namespace

namespace detail {

int yieldCountdown = 1;

void yieldSlow()
{
    if (ending) {
        yieldCountdown = INT_MAX;
        return;
    }
    if (everyCall) {
        yieldCountdown = 1;
        runEvents();
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now - lastCheck < CheckSpacing && callsBetweenChecks < MaxCallsBetweenChecks)
        callsBetweenChecks *= 2;
    lastCheck = now;
    if (now - lastEvents >= Slice)
        runEvents();
    yieldCountdown = callsBetweenChecks;
}

void enterHandler()
{
    if (handlerDepth++ == 0)
        lastEvents = lastCheck = Clock::now();
}

void leaveHandler()
{
    --handlerDepth;
}

void queueCaption(Label* label)
{
    queuedCaptions().push_back(label);
}

void dropCaption(Label* label)
{
    auto& labels = queuedCaptions();
    labels.erase(std::remove(labels.begin(), labels.end(), label), labels.end());
}

} // namespace detail

void flushCaptions()
{
    auto& labels = queuedCaptions();
    for (Label* label : labels)
        label->flushCaption();
    labels.clear();
}

void EndProgram()
{
    if (ending)
        return;
    ending = true;
    detail::yieldCountdown = INT_MAX;
    for (Form* form : Form::allForms())
        form->Unload();
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QCoreApplication::exit(0);
}

bool programEnding()
{
    return ending;
}

void endIfNoWindowLeft()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->testAttribute(Qt::WA_QuitOnClose))
            return;
    }
    QCoreApplication::quit();
}

namespace testing {

void setYieldOnEveryCall(bool on)
{
    everyCall = on;
    detail::yieldCountdown = 1;
}

void resetProgramEnd()
{
    ending = false;
    detail::yieldCountdown = 1;
}

} // namespace testing

} // namespace ui
