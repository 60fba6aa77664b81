#pragma once

// The child window around a form in the main window's client area: fixed to
// the form's size, centred in the area until the user moves it, and closed
// through the form, so that the toolkit never destroys a form under one of
// its running handlers.

#include <QMdiSubWindow>

#include <functional>

class QMdiArea;

namespace ui {

class ChildFrame : public QMdiSubWindow {
public:
    // `closeRequested` runs for the close box and the menu's Close.
    ChildFrame(QWidget* form, bool minimizeButton, std::function<void()> closeRequested);

    // Centres the frame in `area`, and keeps it centred while the area
    // changes size (the main window maximizing after the frame opened),
    // until the user moves it.
    void keepCentredIn(QMdiArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void fixSize(bool fixed);
    void centre();

    bool m_minimizeButton;
    std::function<void()> m_closeRequested;
    QMdiArea* m_area = nullptr;
    bool m_keepCentred = false;
    QPoint m_centredAt;
};

} // namespace ui
