#pragma once

// An option button: tells when it becomes the selected one of its group,
// however that happens, once the focus has followed an arrow key there.

#include <QRadioButton>

namespace ui {

class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent);

signals:
    // The button became the selected one of its group (click, arrow key or
    // code); clicking the one already selected changes nothing.
    void selected();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<OptionButton*> groupButtons();

    // While an arrow key moves the selection, selected() waits until the
    // focus has followed it.
    bool m_holdSelected = false;
    bool m_selectedHeld = false;
};

} // namespace ui
