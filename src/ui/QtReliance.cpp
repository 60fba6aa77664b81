/*
 * Recognises parts of Qt that have no public accessor, by object name, class name or translated
 * caption. Each function first tests WrittenFor at compile time; where that is false, it answers
 * null, false or Other, and callers must cope with that as with a part not found.
 */
#include "ui/QtReliance.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QString>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace ui::qtReliance {

QToolButton* toolbarExtension(const QToolBar* toolbar)
{
    if constexpr (!WrittenFor)
        return nullptr;
    return toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
}

bool isToolTipWindow(const QWidget* window)
{
    if constexpr (!WrittenFor)
        return false;
    return window->inherits("QTipLabel");
}

bool isScreenReaderCall(const QObject* receiver, const QEvent* event)
{
    if constexpr (!WrittenFor)
        return false;
    return event->type() == QEvent::MetaCall && receiver->inherits("QDBusVirtualObject");
}

bool isPasteAction(const QAction* action)
{
    if constexpr (!WrittenFor)
        return false;
    // "&Paste", with its key after a tab.
    return action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste");
}

SubWindowMenuItem subWindowMenuItem(const QString& text)
{
    if constexpr (!WrittenFor)
        return SubWindowMenuItem::Other;
    // The captions are translated in QMdiSubWindow's own context, so they match in whatever
    // language Qt's menu is shown.
    if (text == QMdiSubWindow::tr("&Size"))
        return SubWindowMenuItem::Size;
    if (text == QMdiSubWindow::tr("Stay on &Top"))
        return SubWindowMenuItem::StayOnTop;
    if (text == QMdiSubWindow::tr("Mi&nimize"))
        return SubWindowMenuItem::Minimize;
    return SubWindowMenuItem::Other;
}

} // namespace ui::qtReliance
