#include "ui/Yield.h"

#include "AccessibleUpdates.h"
#include "FramePacer.h"
#include "ServiceState.h"
#include "ui/Controls.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <climits>

namespace ui {

namespace {

using detail::Clock;

// Events run when this much time has passed since they last ran: well
// under a display frame, so no user can tell.
constexpr auto Slice = std::chrono::milliseconds(5);
// A screen reader asks about what it is told in a run of calls, each sent
// once the last is answered. Answered once per slice, a run of a hundred
// would take half a second and its speech would fall behind the keys; so
// while its calls keep coming, with no more than this between them, they
// are answered as they come.
constexpr auto ListenerFollowUp = std::chrono::milliseconds(2);
constexpr auto ListenerTurnAtMost = std::chrono::milliseconds(50);
// Between clock reads: often enough to keep the slice, rare enough to be free.
constexpr auto CheckSpacing = std::chrono::microseconds(50);
constexpr int MaxCallsBetweenChecks = 1 << 16;

int handlerDepth = 0;
int callsBetweenChecks = 1;
Clock::time_point lastEvents;
Clock::time_point lastCheck;

void runEvents()
{
    flushCaptions();
    tellDueTexts(false);
    detail::FramePacer& pacer = detail::framePacer();
    const Clock::time_point now = Clock::now();
    const bool frameDue = now - pacer.lastFrame >= detail::frameInterval();
    if (frameDue) {
        pacer.lastFrame = now;
        pacer.release();
    }
    // A computation started inside these events paces its own yields. A
    // yield outside any handler holds nothing: no return would release it.
    const bool outerHolding = pacer.holding;
    pacer.holding = !frameDue && handlerDepth > 0;
    pacer.listenerCalled = false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // However busy the listener, the computation goes on after a while.
    const Clock::time_point latest = Clock::now() + ListenerTurnAtMost;
    for (Clock::time_point until = Clock::now() + ListenerFollowUp;
         pacer.listenerCalled && !detail::ending && Clock::now() < latest;) {
        pacer.listenerCalled = false;
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        while (!pacer.listenerCalled && !detail::ending && Clock::now() < until);
        until = std::min(Clock::now() + ListenerFollowUp, latest);
    }
    pacer.holding = outerHolding;
    lastEvents = lastCheck = Clock::now();
    // The work per call may differ in the next slice: learn its pace anew.
    callsBetweenChecks = 1;
}

} // namespace

namespace detail {

bool ending = false;
bool everyCall = false;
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
    if (handlerDepth++ == 0) {
        lastEvents = lastCheck = Clock::now();
        // The main loop has just brought the screen up to date, too.
        framePacer().lastFrame = lastEvents;
    }
}

void leaveHandler()
{
    // Back to the main loop, which paints whatever long work held.
    if (--handlerDepth == 0)
        framePacer().release();
    flushCaptions();
}

} // namespace detail

} // namespace ui
