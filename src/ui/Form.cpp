#include "ui/Form.h"

#include "ui/Icon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QWindow>

namespace ui {

namespace {
QList<Form*>& registry()
{
    static QList<Form*> forms;
    return forms;
}
} // namespace

// The child window around a form. Its close box unloads the form instead
// of letting the toolkit destroy it under a running handler.
class ChildFrame : public QMdiSubWindow {
public:
    explicit ChildFrame(Form* form)
        : m_form(form)
    {
        Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (form->m_minimizeButton)
            flags |= Qt::WindowMinimizeButtonHint;
        setWindowFlags(flags);
        setAttribute(Qt::WA_DeleteOnClose, false);
        setWidget(form);
        fixSize(true);
        setWindowIcon(programIcon());
        // The menu offers what the window can do: no resizing, no staying on
        // top. The toolkit sets its items afresh on every state change.
        connect(systemMenu(), &QMenu::aboutToShow, this, [this] {
            for (QAction* action : systemMenu()->actions()) {
                const QString text = action->text();
                if (text == QMdiSubWindow::tr("&Size") || text == QMdiSubWindow::tr("Stay on &Top")
                    || (!m_form->m_minimizeButton && text == QMdiSubWindow::tr("Mi&nimize")))
                    action->setVisible(false);
            }
        });
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        m_form->closeRequested();
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const bool wasMinimized = isMinimized();
        QMdiSubWindow::mouseDoubleClickEvent(event);
        // The toolkit restores from the title bar only a window it can move,
        // which a minimized one is not; on its menu icon it closed it.
        if (wasMinimized && event->button() == Qt::LeftButton && isMinimized() && isVisible())
            showNormal();
    }

    void changeEvent(QEvent* event) override
    {
        // Minimized, the frame is a title bar: the form's fixed size must not
        // squeeze it to nothing.
        if (event->type() == QEvent::WindowStateChange && isMinimized())
            fixSize(false);
        QMdiSubWindow::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && !isMinimized())
            fixSize(true);
    }

    void moveEvent(QMoveEvent* event) override
    {
        QMdiSubWindow::moveEvent(event);
        m_form->frameMoved(pos());
    }

private:
    // Fixed, the frame follows the form's size and cannot be dragged larger.
    void fixSize(bool fixed)
    {
        layout()->setSizeConstraint(fixed ? QLayout::SetFixedSize : QLayout::SetNoConstraint);
        if (!fixed) {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }

    Form* m_form;
};

Form::Form(const char* name, const QString& caption, int clientWidthTwips, int clientHeightTwips, quint32 backColor)
{
    setObjectName(QString::fromLatin1(name));
    setFixedSize(twips(clientWidthTwips), twips(clientHeightTwips));
    // Its controls inherit every role from here, never the desktop's.
    setPalette(designPalette());
    setRoleColor(this, QPalette::Window, backColor);
    setAutoFillBackground(true);
    setWindowIcon(programIcon());
    setCaption(caption);
    registry().append(this);
}

Form::~Form()
{
    registry().removeOne(this);
}

QList<Form*> Form::allForms()
{
    return registry();
}

void Form::destroyAll()
{
    const QList<Form*> forms = registry();
    for (Form* form : forms) {
        if (registry().contains(form))
            delete form->m_outerWindow;
    }
}

void EndProgram()
{
    if (programEnding())
        return;
    detail::stopHandlers();
    for (Form* form : Form::allForms())
        form->Unload();
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QCoreApplication::exit(0);
}

void Form::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (m_outerWindow != this)
        m_outerWindow->setWindowTitle(caption);
}

void Form::setTabOrder(std::initializer_list<QWidget*> order)
{
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        const int position = int(m_tabOrder.size());
        m_tabOrder.append(control);
        if (auto* label = qobject_cast<Label*>(control)) {
            label->accessKey = [this, position] { dispatch([this, position] { focusAfter(position); }); };
            continue;
        }
        if (previous)
            QWidget::setTabOrder(previous, control);
        else
            m_firstFocus = control;
        previous = control;
    }
}

void Form::focusAfter(int position)
{
    const int count = int(m_tabOrder.size());
    for (int step = 1; step < count; ++step) {
        QWidget* control = m_tabOrder.at((position + step) % count);
        if (control && (control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisibleTo(this)) {
            control->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void Form::showInArea(QMdiArea* area)
{
    auto* childFrame = new ChildFrame(this);
    m_outerWindow = childFrame;
    m_area = area;
    childFrame->setWindowTitle(windowTitle());
    area->addSubWindow(childFrame);
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window == m_outerWindow)
            applyPendingFocus();
    });
    dispatch([this] { Form_Load(); });
    if (!m_loaded)
        return;
    childFrame->adjustSize();
    m_keepCentred = true;
    centreInArea();
    area->viewport()->installEventFilter(this);
    childFrame->show();
    activate();
    if (m_firstFocus)
        m_firstFocus->setFocus(Qt::OtherFocusReason);
}

void Form::centreInArea()
{
    const QRect client = m_area->viewport()->rect();
    m_centredAt = QPoint(std::max(0, (client.width() - m_outerWindow->width()) / 2),
                         std::max(0, (client.height() - m_outerWindow->height()) / 2));
    m_outerWindow->move(m_centredAt);
}

void Form::frameMoved(QPoint position)
{
    if (position != m_centredAt)
        m_keepCentred = false;
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (m_keepCentred && m_area && watched == m_area->viewport() && event->type() == QEvent::Resize)
        centreInArea();
    return QWidget::eventFilter(watched, event);
}

void Form::showTopLevel(QWidget* owner)
{
    // A tool window stays off the task bar; left without a parent it
    // survives the main window, and it keeps the program running.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose, true);
    dispatch([this] { Form_Load(); });
    if (!m_loaded)
        return;
    auto centre = [this, owner](QRect window) {
        window.moveCenter(owner->frameGeometry().center());
        move(window.topLeft());
    };
    if (owner)
        centre(rect());
    followOwner(owner);
    show();
    // The frame's size is known once shown.
    if (owner)
        centre(frameGeometry());
    activate();
    if (m_firstFocus)
        m_firstFocus->setFocus(Qt::OtherFocusReason);
}

void Form::followOwner(QWidget* owner)
{
    // A Wayland compositor places a window where it likes and ignores the
    // client's position; a transient parent makes it place this one over
    // its owner and keep it above. X11 window managers would take it off
    // the screen with its owner, so there it stays a window of its own.
    if (!owner || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QWindow* ownerWindow = owner->window()->windowHandle();
    if (!ownerWindow)
        return;
    create();
    windowHandle()->setTransientParent(ownerWindow);
    // Once the owner closes this window is a primary one again, so that
    // the program goes on while it is open.
    connect(ownerWindow, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible && windowHandle())
            windowHandle()->setTransientParent(nullptr);
    });
}

void Form::closeEvent(QCloseEvent* event)
{
    // Only top-level forms get here; child frames handle their own.
    event->ignore();
    closeRequested();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QPushButton* button = enter ? m_defaultButton.data() : event->key() == Qt::Key_Escape ? m_cancelButton.data() : nullptr;
    if (button && button->isEnabled() && event->modifiers() == Qt::NoModifier) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::activate()
{
    if (!m_loaded)
        return;
    if (m_area) {
        auto* childFrame = static_cast<QMdiSubWindow*>(m_outerWindow);
        if (childFrame->isMinimized())
            childFrame->showNormal();
        m_area->setActiveSubWindow(childFrame);
    } else {
        if (m_outerWindow->isMinimized())
            m_outerWindow->setWindowState(m_outerWindow->windowState() & ~Qt::WindowMinimized);
        m_outerWindow->show();
        m_outerWindow->raise();
        m_outerWindow->activateWindow();
    }
}

void Form::Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    m_pendingFocus = nullptr;
    m_outerWindow->hide();
    if (m_busy == 0)
        reap();
    // Hiding is no close to the toolkit: see to the program's end ourselves.
    if (!m_area)
        endIfNoWindowLeft();
}

void Form::closeRequested()
{
    dispatch([this] { Unload(); });
}

void Form::reap()
{
    if (m_reaped)
        return;
    m_reaped = true;
    // Queued, so the toolkit's own frames of the last handler have unwound.
    QMetaObject::invokeMethod(
        qApp, [victim = QPointer<QWidget>(m_outerWindow)] { delete victim.data(); }, Qt::QueuedConnection);
}

bool Form::isCurrentWindow() const
{
    return !m_area || m_area->currentSubWindow() == m_outerWindow;
}

void Form::giveFocus(QWidget* control)
{
    if (!m_loaded || !control)
        return;
    if (isCurrentWindow()) {
        m_pendingFocus = nullptr;
        control->setFocus(Qt::OtherFocusReason);
    } else {
        m_pendingFocus = control;
    }
}

void Form::applyPendingFocus()
{
    QPointer<QWidget> control = m_pendingFocus;
    m_pendingFocus = nullptr;
    // A click that brought the window forward has placed the focus itself.
    if (control && control->isEnabled() && control->isVisible() && QGuiApplication::mouseButtons() == Qt::NoButton)
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace ui
