#include "ChildFrame.h"

#include "ui/Icon.h"
#include "ui/QtReliance.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>

#include <algorithm>
#include <utility>

namespace ui {

ChildFrame::ChildFrame(QWidget* form, bool minimizeButton, std::function<void()> closeRequested)
    : m_minimizeButton(minimizeButton)
    , m_closeRequested(std::move(closeRequested))
{
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint;
    if (m_minimizeButton)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Tab wraps round within the window, from the last control straight to
    // the first: were the frame a stop of its own, it would take the focus
    // on the way and pass it on, and a screen reader would be told of the
    // frame last, after the control.
    setFocusPolicy(Qt::ClickFocus);
    setWidget(form);
    fixSize(true);
    setWindowIcon(programIcon());
    // The menu offers what the window can do: no resizing, no staying on
    // top. The toolkit sets its items afresh on every state change.
    connect(systemMenu(), &QMenu::aboutToShow, this, [this] {
        using qtReliance::SubWindowMenuItem;
        for (QAction* action : systemMenu()->actions()) {
            const SubWindowMenuItem item = qtReliance::subWindowMenuItem(action->text());
            if (item == SubWindowMenuItem::Size || item == SubWindowMenuItem::StayOnTop
                || (!m_minimizeButton && item == SubWindowMenuItem::Minimize))
                action->setVisible(false);
        }
    });
}

void ChildFrame::keepCentredIn(QMdiArea* area)
{
    m_area = area;
    adjustSize();
    m_keepCentred = true;
    centre();
    area->viewport()->installEventFilter(this);
}

void ChildFrame::centre()
{
    const QRect client = m_area->viewport()->rect();
    m_centredAt = QPoint(std::max(0, (client.width() - width()) / 2), std::max(0, (client.height() - height()) / 2));
    move(m_centredAt);
}

bool ChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (m_keepCentred && m_area && watched == m_area->viewport() && event->type() == QEvent::Resize)
        centre();
    return QMdiSubWindow::eventFilter(watched, event);
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    event->ignore();
    m_closeRequested();
}

void ChildFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    const bool wasMinimized = isMinimized();
    QMdiSubWindow::mouseDoubleClickEvent(event);
    // The toolkit restores from the title bar only a window it can move,
    // which a minimized one is not; on its menu icon it closed it.
    if (wasMinimized && event->button() == Qt::LeftButton && isMinimized() && isVisible())
        showNormal();
}

void ChildFrame::changeEvent(QEvent* event)
{
    // Minimized, the frame is a title bar: the form's fixed size must not
    // squeeze it to nothing.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        fixSize(false);
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        fixSize(true);
}

void ChildFrame::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    if (pos() != m_centredAt)
        m_keepCentred = false;
}

// Fixed, the frame follows the form's size and cannot be dragged larger.
void ChildFrame::fixSize(bool fixed)
{
    layout()->setSizeConstraint(fixed ? QLayout::SetFixedSize : QLayout::SetNoConstraint);
    if (!fixed) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

} // namespace ui
