#include "ui/Services.h"

#include "AccessibleUpdates.h"
#include "ServiceState.h"
#include "ui/Controls.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <vector>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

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

// Long work repaints the screen once per display frame, not once per slice:
// a display shows no more frames than that, and a repaint of a window costs
// as much as thousands of small candidates. Input still runs every slice; a
// window's repaint request that comes between frames is held until the
// next frame is due or the handler returns to the main loop.
//
// A yield never waits for events. A loop that does (a context menu or a
// drag, started by an event inside a yield) lasts as long as the user
// wants, so whenever a loop is about to wait, what is held is let go and
// the hold ends: windows repaint in that loop as they do in the main loop.
class FramePacer : public QObject {
public:
    bool holding = false;
    Clock::time_point lastFrame;
    // A screen reader has called the accessibility bridge since this was
    // cleared.
    bool listenerCalled = false;

    FramePacer()
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            holding = false;
            release();
        });
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Qt 6.4's AT-SPI bridge is a D-Bus object of the main thread; each
        // call of a screen reader reaches it as a posted call.
        if (event->type() == QEvent::MetaCall && receiver->inherits("QDBusVirtualObject"))
            listenerCalled = true;
        if (!holding || event->type() != QEvent::UpdateRequest || !receiver->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(receiver);
        if (std::find(m_held.begin(), m_held.end(), window) == m_held.end())
            m_held.emplace_back(window);
        return true;
    }

    // Asks every held window to repaint when events run next.
    void release()
    {
        for (const QPointer<QWidget>& window : m_held) {
            if (window)
                QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        }
        m_held.clear();
    }

private:
    std::vector<QPointer<QWidget>> m_held;
};

FramePacer& framePacer()
{
    static FramePacer* pacer = [] {
        auto* created = new FramePacer;
        QCoreApplication::instance()->installEventFilter(created);
        return created;
    }();
    return *pacer;
}

Clock::duration frameInterval()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    double rate = screen ? screen->refreshRate() : 0;
    if (!(rate >= 30))
        rate = 60; // no sensible figure: the common display
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

void runEvents()
{
    flushCaptions();
    tellDueTexts(false);
    FramePacer& pacer = framePacer();
    const Clock::time_point now = Clock::now();
    const bool frameDue = now - pacer.lastFrame >= frameInterval();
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

void stopHandlers()
{
    ending = true;
    yieldCountdown = INT_MAX;
}

void reportEscapedException(const char* what) noexcept
{
    qCritical("quorin-prime: an event handler let an exception through: %s", what ? what : "(not a std::exception)");
#ifndef QT_NO_DEBUG
    std::abort();
#endif
}

} // namespace detail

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
