#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <vector>

class QWidget;

namespace ui::detail {

using Clock = std::chrono::steady_clock;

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

    FramePacer();
    bool eventFilter(QObject* receiver, QEvent* event) override;
    // Asks every held window to repaint when events run next.
    void release();

private:
    std::vector<QPointer<QWidget>> m_held;
};

// The one pacer, filtering the application's events from its first use.
FramePacer& framePacer();

// The primary screen's frame interval.
Clock::duration frameInterval();

} // namespace ui::detail
