/*
 * Turns messages into accessible show events. announce keeps only the latest text and posts one
 * event to itself, so messages arriving before its delivery collapse into the last. flush, run by
 * that event or called directly, puts the text in a notice and reports it.
 */
#include "ui/Announcer.h"

#include "AccessibleUpdates.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace ui {

namespace {

QEvent::Type announcementDue()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

Announcer::Announcer(QWidget* window)
    : QObject(window)
    , m_notices{new Notice(this, window), new Notice(this, window)}
{
    setObjectName(QStringLiteral("announcer"));
}

QWidget* Announcer::window() const
{
    return m_notices[0]->window();
}

void Announcer::announce(const QString& text)
{
    m_waiting = text;
    if (!m_queued) {
        m_queued = true;
        QCoreApplication::postEvent(this, new QEvent(announcementDue()));
    }
}

void Announcer::flush()
{
    if (!m_queued)
        return;
    // After a direct flush, the event still posted finds this false and does nothing.
    m_queued = false;
    m_text = m_waiting;
    if (!assistiveListening() || m_text.isEmpty())
        return;
    Notice* notice = m_notices[m_next];
    // Swaps 0 and 1, so successive announcements come from different notices.
    m_next = 1 - m_next;
    notice->text = m_text;
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    tellAssistive(shown);
}

bool Announcer::event(QEvent* event)
{
    if (event->type() == announcementDue()) {
        flush();
        return true;
    }
    return QObject::event(event);
}

} // namespace ui
