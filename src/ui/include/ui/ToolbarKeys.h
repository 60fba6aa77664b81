#pragma once

// The keyboard's way to a window's toolbar, as to a menu bar: F10, or Alt
// pressed and released alone, puts the focus on its first button; the arrow
// keys, Home and End move along the buttons; Enter or Space presses the one
// in focus; Esc, Tab, F10 or Alt alone go back to where the focus was. Each
// button's own key presses it at once. Buttons behind the overflow arrow of
// a narrow window are reached too: their keys press them, and moving the
// focus there unfolds the toolbar. The mouse and the windows' own tab
// orders are left as they are.

#include <QObject>
#include <QPointer>

class QInputEvent;
class QKeyEvent;
class QToolBar;
class QToolButton;
class QWidget;

namespace ui {

class ToolbarKeys : public QObject {
public:
    // `window` is the toolbar's window; keys typed in other windows are
    // left alone.
    ToolbarKeys(QToolBar* toolbar, QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QToolButton*> buttons() const;
    QToolButton* focusedButton() const;
    bool inWindow(QObject* receiver) const;
    quint64 stamp(const QInputEvent& event);
    QToolButton* buttonForKey(const QKeyEvent& event) const;
    void press(QToolButton* button);
    void focusButton(QToolButton* button);
    void enter();
    void leave();
    void step(QToolButton* from, int by);
    bool toolbarKey(QToolButton* button, const QKeyEvent& event);

    QToolBar* m_toolbar;
    QWidget* m_window;
    QPointer<QWidget> m_returnTo;
    bool m_altAlone = false;
    // When Alt went down, and when any other key or a mouse button did last.
    quint64 m_altPressedAt = 0;
    quint64 m_otherInputAt = 0;
    quint64 m_latestStamp = 0;
    // The overflow arrow was unfolded for the keyboard, to fold on leaving.
    bool m_unfolded = false;
    int m_foldedHeight = 0;
};

} // namespace ui
