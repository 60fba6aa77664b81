/*
 * Paces the text changes reported to assistive technology. PacedText::shown records a text as
 * told, reports it at once through tellNow, or puts its object on a shared waiting list.
 * tellDueTexts works through that list by age, or takes all of it when the event loop is about to
 * block.
 */
#include "AccessibleUpdates.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

std::function<void(QAccessibleEvent&)>& observer()
{
    static std::function<void(QAccessibleEvent&)> watching;
    return watching;
}

std::vector<PacedText*>& waiting()
{
    static std::vector<PacedText*> texts;
    return texts;
}

// What waits goes out when the program has nothing else to do.
void tellWhenIdle()
{
    static const bool connected = [] {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { tellDueTexts(true); });
        return true;
    }();
    Q_UNUSED(connected);
}

} // namespace

bool assistiveListening()
{
    return QAccessible::isActive() || observer();
}

void tellAssistive(QAccessibleEvent& event)
{
    if (observer())
        observer()(event);
    if (QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
}

// The list holds bare pointers, so a text must leave it before it dies.
PacedText::~PacedText()
{
    std::erase(waiting(), this);
}

void PacedText::shown(const QString& text, bool onScreen)
{
    m_shown = text;
    if (!onScreen || !assistiveListening()) {
        // Counted as told, so the next event gives this as the old text.
        m_told = text;
        return;
    }
    // After a report at 0 ms, texts shown at 500 and 900 ms share one list entry, and only the
    // later is told.
    if (Clock::now() - m_toldAt < Interval) {
        if (!m_waiting) {
            m_waiting = true;
            waiting().push_back(this);
            tellWhenIdle();
        }
        return;
    }
    tellNow();
}

void PacedText::tellNow()
{
    if (m_waiting) {
        m_waiting = false;
        std::erase(waiting(), this);
    }
    // A text that changed and changed back is not reported, and the interval does not restart.
    if (m_shown == m_told)
        return;
    m_toldAt = Clock::now();
    const QString before = std::exchange(m_told, m_shown);
    QAccessibleTextUpdateEvent update(m_source, 0, before, m_shown);
    tellAssistive(update);
}

void tellDueTexts(bool idle)
{
    if (waiting().empty())
        return;
    const Clock::time_point now = Clock::now();
    // A copy, because tellNow erases from the list during the loop.
    const std::vector<PacedText*> due = waiting();
    for (PacedText* text : due) {
        if (idle || now - text->m_toldAt >= PacedText::Interval)
            text->tellNow();
    }
}

namespace detail {

void setAssistiveObserver(std::function<void(QAccessibleEvent&)> watching)
{
    observer() = std::move(watching);
}

} // namespace detail

} // namespace ui
