#include "ui/TextBox.h"

#include "ui/Keys.h"
#include "ui/QtReliance.h"
#include "ui/WindowSystem.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <new>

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
    // Every 16-bit code a key types, printable or not (a format character,
    // half of a character beyond the basic plane), meets the filter.
    const QString text = event.text();
    if (text.size() != 1)
        return std::nullopt;
    return qint16(text.front().unicode());
}

QString TextBox::filtered(const QString& text)
{
    if (!keyPress)
        return text;
    QString kept;
    QPointer<TextBox> self(this);
    for (const QChar unit : text) {
        qint16 keyAscii = qint16(unit.unicode());
        keyPress(keyAscii);
        // A handler may have closed the window.
        if (!self || !isVisible())
            return {};
        if (keyAscii != 0)
            kept += QChar(char16_t(keyAscii));
    }
    return kept;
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
    // A key that types more than one code (a character beyond the basic
    // plane, a dead key's pair): each code on its own, what passes typed.
    if (keyPress && event->text().size() > 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QPointer<TextBox> self(this);
        const QString kept = filtered(event->text());
        event->accept();
        if (self && !kept.isEmpty())
            insert(kept);
        return;
    }
    const std::optional<qint16> code = characterCode(*event);
    // Shift+Insert, say, which types no character: the box's own paste.
    if (!code && event->matches(QKeySequence::Paste)) {
        event->accept();
        pasteWhenAnswered(QClipboard::Clipboard);
        return;
    }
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

void TextBox::inputMethodEvent(QInputMethodEvent* event)
{
    // Text an input method commits is typed text: it meets the filter code
    // by code. What it is still composing is not shown, since what the box
    // keeps cannot be told until it is committed.
    if (!keyPress) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QPointer<TextBox> self(this);
    const QString kept = filtered(event->commitString());
    event->accept();
    if (!self)
        return;
    QInputMethodEvent passed;
    passed.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&passed);
}

void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The toolkit's menu names a key beside each item; the key filter turns
    // all of them away here (each types a control character), so the menu
    // promises none.
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (qtReliance::isPasteAction(action)) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, [this] { pasteWhenAnswered(QClipboard::Clipboard); });
        }
        if (const qsizetype tab = action->text().indexOf(u'\t'); tab >= 0)
            action->setText(action->text().left(tab));
        action->setShortcut({});
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextBox::pasteWhenAnswered(QClipboard::Mode mode, int at)
{
    if (isReadOnly() || !isEnabled())
        return;
    QPointer<TextBox> self(this);
    whenClipboardAnswers(mode, this, [self, mode, at](bool answered) {
        if (!self || !answered || self->isReadOnly() || !self->isEnabled())
            return;
        // Short of memory, the toolkit's read of a large paste throws: the
        // paste fails, and the box is as it was.
        try {
            const QString text = QGuiApplication::clipboard()->text(mode);
            if (text.isEmpty() || !self)
                return;
            if (at >= 0) {
                self->deselect();
                self->setCursorPosition(at);
            }
            self->insert(text);
        } catch (const std::bad_alloc&) {
        }
    });
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The toolkit reads the selection there and then, and a hung owner would
    // keep it waiting.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        event->accept();
        pasteWhenAnswered(QClipboard::Selection, cursorPositionAt(event->position().toPoint()));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace ui
