#include "ui/TextBox.h"

#include "ui/Keys.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

namespace ui {

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent)
{
    // Every typed character must pass KeyPress; an input method would bypass it.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(this, &QLineEdit::textChanged, this, &TextBox::changed);
}

std::optional<qint16> TextBox::characterCode(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const int key = event.key();
    // From the key, not the text: test events carry "c" for Ctrl+C, X "\x03".
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return qint16(key - Qt::Key_A + 1);
    switch (key) {
    case Qt::Key_Backspace: return KeyBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyEnter;
    case Qt::Key_Escape: return qint16(27);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return std::nullopt;
    default: break;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.front();
    if (first.isPrint() || first.unicode() < 0x20)
        return qint16(first.unicode());
    return std::nullopt;
}

void TextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Reached from the keyboard, the box keeps its text as it stands and
    // typing adds to it; the toolkit would select it all.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        deselect();
        end(false);
    }
}

void TextBox::setMaximumLength(int length)
{
    // The toolkit re-sets the text on every call, which moves the cursor.
    if (maxLength() != length)
        setMaxLength(length);
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    const std::optional<qint16> code = characterCode(*event);
    if (code && keyPress) {
        qint16 keyAscii = *code;
        QPointer<TextBox> self(this);
        keyPress(keyAscii);
        // A handler may have closed the window; a discarded key types nothing.
        if (!self || keyAscii == 0 || !isVisible()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The toolkit's menu names a key beside each item; the key filter turns
    // all of them away here (each types a control character), so the menu
    // promises none.
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (const qsizetype tab = action->text().indexOf(u'\t'); tab >= 0)
            action->setText(action->text().left(tab));
        action->setShortcut({});
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace ui
