#pragma once

// The keys every window answers as the classic desktop dialogs do: Enter
// presses the command button that has the focus, else the window's default
// button; Esc presses its cancel button; the keypad's Enter is Enter. Also
// the character codes an entry's key filter tests.

#include <QPointer>
#include <QPushButton>

class QKeyEvent;

namespace ui {

// KeyPress codes the windows' key filters test for.
constexpr qint16 KeyBackspace = 8;
constexpr qint16 KeyEnter = 13;
constexpr bool isDigitCode(qint16 code)
{
    return code >= 48 && code <= 57;
}
// The key filter of an entry for digits alone: discards every other key
// but Backspace.
constexpr void keepDigitsOnly(qint16& keyAscii)
{
    if (!isDigitCode(keyAscii) && keyAscii != KeyBackspace)
        keyAscii = 0;
}

// Return, or the keypad's Enter, pressed with no modifier beyond the
// keypad's own.
bool isPlainEnter(const QKeyEvent& event);

// Enter on a focused command button presses it, once however long the key
// is held, as Space does: a Click that moves the focus on must not have the
// repeats press the next button too. Whether the key was Enter.
bool pressOnEnter(QPushButton& button, QKeyEvent& event);

// Once the user works a window with the keys, its focus mark shows wherever
// the focus goes, also where a handler moved it (Enter in an entry moves it
// on to a button); the toolkit alone shows it only after Tab. Once, before
// the first window opens.
void showFocusOnKeyboardUse();

// A window's default and cancel buttons; the focused button has had the key
// first.
class DialogButtons {
public:
    void setDefault(QPushButton* button) { m_default = button; }
    void setCancel(QPushButton* button) { m_cancel = button; }

    // Presses the enabled button the key stands for; whether there was one.
    bool press(const QKeyEvent& event) const;

private:
    QPointer<QPushButton> m_default;
    QPointer<QPushButton> m_cancel;
};

} // namespace ui
