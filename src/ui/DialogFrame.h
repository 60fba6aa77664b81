#pragma once

// A fixed dialog's frame drawn by the program, for compositors that leave
// every window's frame to its client (GNOME's mutter on Wayland). Qt 6.4
// draws such frames with minimize and maximize buttons whatever the window
// asks for; this one has the title and a close box only, moves the window
// when its title is dragged, and closes through the form, so that the
// toolkit never destroys a form under one of its running handlers.

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace ui {

class DialogFrame : public QWidget {
    Q_OBJECT
public:
    // Takes `form` in as its child; `closeRequested` runs for the close box
    // and the compositor's close.
    DialogFrame(QWidget* form, std::function<void()> closeRequested);

    // The frame's border: its title bar on top.
    static QMargins margins();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_closeRequested;
};

// The title bar's close box: a cross, clicked with the mouse only, as the
// window's keys (Esc, its buttons' access keys) close it from the keyboard.
class CloseBox : public QAbstractButton {
public:
    explicit CloseBox(QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
