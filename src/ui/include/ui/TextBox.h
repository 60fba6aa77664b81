#pragma once

// An entry box. Every typed character passes the window's key filter
// first, as a character code (see ui/Keys.h), which may discard it.

#include <QClipboard>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace ui {

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent);

    // Receives each typed character's code before it enters the box;
    // setting the code to 0 discards the key.
    std::function<void(qint16& keyAscii)> keyPress;

    // The code a key event types: Ctrl+letter 1-26, Backspace 8, Enter 13,
    // Escape 27, else its character's 16-bit code, printable or not; none
    // for keys that type nothing (arrows, Delete, Home, Tab, function keys)
    // or more than one code, which the box filters code by code.
    static std::optional<qint16> characterCode(const QKeyEvent& event);

    // Unlike QLineEdit::setMaxLength, keeps cursor and selection when the
    // limit stays the same.
    void setMaximumLength(int length);

signals:
    void clicked();
    void changed();

protected:
    // The toolkit's menu, naming no key the box refuses.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Pastes what the clipboard of `mode` holds, at `at` or the cursor, once
    // its owner answers (see whenClipboardAnswers); unfiltered, as ever.
    void pasteWhenAnswered(QClipboard::Mode mode, int at = -1);
    // What of `text` passes the filter, a 16-bit code at a time; nothing
    // when a handler closed the window.
    QString filtered(const QString& text);
};

} // namespace ui
