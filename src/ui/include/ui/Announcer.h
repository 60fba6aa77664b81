#pragma once

// What a window tells a screen reader without moving the focus: a result,
// a message, a count now and then. A screen reader speaks a notification
// the moment it shows, while it reads a label only when asked, so each
// window has notification objects of its own, off the screen, that show
// with each announcement. It is sent once events run, after the focus
// moves the handler made, so that the screen reader speaks the focus first
// and the announcement next.

#include <QObject>
#include <QString>

namespace ui {

// One announcement as a screen reader finds it: a notification named by
// what it says.
class Notice : public QObject {
    Q_OBJECT
public:
    Notice(QObject* announcer, QWidget* window)
        : QObject(announcer)
        , m_window(window)
    {
    }
    QWidget* window() const { return m_window; }
    QString text;

private:
    QWidget* m_window;
};

class Announcer : public QObject {
    Q_OBJECT
public:
    explicit Announcer(QWidget* window);

    // The window whose announcements these are.
    QWidget* window() const;

    // Announces `text` once events run; a later call before then replaces
    // it, since only the newest can still be of use.
    void announce(const QString& text);
    // Sends what waits now.
    void flush();

    // The last text announced.
    QString text() const { return m_text; }

protected:
    bool event(QEvent* event) override;

private:
    QString m_text;
    QString m_waiting;
    bool m_queued = false;
    // Announcements take turns between two notices: a screen reader takes
    // a second showing of the object it has just been told of for the same
    // event again, and drops one of them.
    Notice* m_notices[2];
    int m_next = 0;
};

} // namespace ui
