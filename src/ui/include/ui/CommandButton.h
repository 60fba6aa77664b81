#pragma once

// A command button: pressed at once by its access key, pressed by Enter
// when it has the focus, and with a focus mark that stands out from the
// design's faces.

#include <QPushButton>

namespace ui {

class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent);

protected:
    // Its access key presses it at once, as a click does.
    bool event(QEvent* event) override;
    // Enter presses the button that has the focus, as Space does, whatever
    // the window's default button.
    void keyPressEvent(QKeyEvent* event) override;
    // With the keyboard in use, the focus shows as the classic dotted
    // rectangle in the caption's colour: the style's own mark, a tinted
    // outline, hardly stands out from the design's faces.
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
