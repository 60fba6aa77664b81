#include "ui/Form.h"

#include "ChildFrame.h"
#include "DialogFrame.h"
#include "ui/Icon.h"
#include "ui/ProgramEnd.h"
#include "ui/WindowSystem.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace ui {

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
    // The program's end unloads every window first.
    static const bool unloadedAtTheEnd = [] {
        detail::setWindowsUnloader([] {
            for (Form* form : Form::allForms())
                form->Unload();
        });
        return true;
    }();
    Q_UNUSED(unloadedAtTheEnd);
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, [this] { dispatch([this] { copyResults(); }); });
    addAction(copy);
}

void Form::copyResults()
{
    QStringList lines;
    for (const QString& line : resultLines()) {
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    if (lines.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
    announce(QStringLiteral("Copied"));
}

QList<Form*> Form::allForms()
{
    // The toolkit knows every widget alive; a list of our own would have to
    // be kept in step with it.
    QList<Form*> forms;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* form = qobject_cast<Form*>(widget))
            forms << form;
    }
    return forms;
}

void Form::destroyAll()
{
    QList<QPointer<Form>> forms;
    for (Form* form : allForms())
        forms << form;
    for (const QPointer<Form>& form : forms) {
        if (form)
            delete form->m_outerWindow;
    }
}

namespace detail {

namespace {
int unheardDepth = 0;
QAccessible::UpdateHandler heardBefore = nullptr;
} // namespace

Unheard::Unheard()
{
    // An update handler takes every event in place of the bridge.
    if (unheardDepth++ == 0)
        heardBefore = QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
}

Unheard::~Unheard()
{
    if (--unheardDepth == 0)
        QAccessible::installUpdateHandler(heardBefore);
}

} // namespace detail

void Form::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (m_outerWindow != this)
        m_outerWindow->setWindowTitle(caption);
}

void Form::showInArea(QMdiArea* area)
{
    auto* childFrame = new ChildFrame(this, m_minimizeButton, [this] { closeRequested(); });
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
    childFrame->keepCentredIn(area);
    childFrame->show();
    activate();
    if (QWidget* first = m_focusOrder.first())
        first->setFocus(Qt::OtherFocusReason);
}

void Form::showTopLevel(QWidget* owner)
{
    // A tool window stays off the task bar; left without a parent it
    // survives the main window, and it keeps the program running.
    if (programDrawsFrames(owner))
        m_outerWindow = new DialogFrame(this, [this] { closeRequested(); });
    else
        setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QWidget* window = m_outerWindow;
    window->setAttribute(Qt::WA_QuitOnClose, true);
    dispatch([this] { Form_Load(); });
    if (!m_loaded)
        return;
    auto centre = [window, owner](QRect frame) {
        frame.moveCenter(owner->frameGeometry().center());
        window->move(frame.topLeft());
    };
    if (owner)
        centre(window->rect());
    followOwner(window, owner);
    askForCloseBoxOnly(window);
    window->show();
    // The frame's size is known once shown.
    if (owner)
        centre(window->frameGeometry());
    activate();
    if (QWidget* first = m_focusOrder.first())
        first->setFocus(Qt::OtherFocusReason);
}

void Form::closeEvent(QCloseEvent* event)
{
    // Only top-level forms get here; child frames handle their own.
    event->ignore();
    closeRequested();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    if (!m_dialogButtons.press(*event))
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
        bringForward(m_outerWindow);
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
