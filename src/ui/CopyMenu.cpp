#include "CopyMenu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>

#include <utility>

namespace ui {

CopyMenu::CopyMenu(QLabel* label, std::function<QString()> whole)
    : QObject(label)
    , m_label(label)
    , m_whole(std::move(whole))
{
    label->setCursor(Qt::IBeamCursor);
    label->installEventFilter(this);
}

bool CopyMenu::eventFilter(QObject* watched, QEvent* event)
{
    // A label being destroyed is still told that the mouse has left it, when
    // no longer a label.
    if (watched != m_label || !qobject_cast<QLabel*>(watched))
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        // Selecting only while the mouse is over the label: a selectable
        // label lays its text out as a document, too slow for a live count.
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_label->setFocusPolicy(Qt::NoFocus);
        return false;
    case QEvent::Leave:
        // A selection stays, for the context menu that took the mouse away.
        if (!m_label->hasSelectedText())
            m_label->setTextInteractionFlags(Qt::NoTextInteraction);
        return false;
    case QEvent::ContextMenu:
        popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        event->accept();
        return true;
    default: return false;
    }
}

QString CopyMenu::copyText() const
{
    QString text = m_label->hasSelectedText() ? m_label->selectedText() : m_whole();
#ifndef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

void CopyMenu::popup(const QPoint& globalPos)
{
    // Not exec(): no nested event loop inside a window's event.
    auto* menu = new QMenu(m_label);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QCoreApplication::translate("ui::Label", "&Copy"));
    copy->setObjectName(QStringLiteral("copyAction"));
    copy->setEnabled(!m_whole().isEmpty());
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(copyText()); });
    menu->popup(globalPos);
}

} // namespace ui
