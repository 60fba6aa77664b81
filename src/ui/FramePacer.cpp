/*
 * Holds back window repaints while `holding` is set, and lets them go when the event loop is about
 * to wait. The filter sits on the application, where it swallows the update requests and remembers
 * their windows. release() then posts a fresh request to each window still alive.
 */
#include "FramePacer.h"

#include "ui/QtReliance.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui::detail {

FramePacer::FramePacer()
{
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        // Must be clear before the reposted requests arrive, or the filter would hold them again.
        holding = false;
        release();
    });
}

bool FramePacer::eventFilter(QObject* receiver, QEvent* event)
{
    if (qtReliance::isScreenReaderCall(receiver, event))
        listenerCalled = true;
    if (!holding || event->type() != QEvent::UpdateRequest || !receiver->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(receiver);
    // Repeated requests for one window become a single repaint.
    if (std::find(m_held.begin(), m_held.end(), window) == m_held.end())
        m_held.emplace_back(window);
    return true;
}

void FramePacer::release()
{
    for (const QPointer<QWidget>& window : m_held) {
        if (window)
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
    m_held.clear();
}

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
    // Written this way round, the test also catches a rate that is not a number; 0 gives 60, about
    // 16.7 ms a frame.
    if (!(rate >= 30))
        rate = 60; // no sensible figure: the common display
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

} // namespace ui::detail
