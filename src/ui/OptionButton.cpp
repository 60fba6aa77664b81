#include "ui/OptionButton.h"

#include "OptionLook.h"
#include "ui/OptionGroup.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QStyleOptionButton>

#include <utility>

namespace ui {

OptionButton::OptionButton(QWidget* parent)
    : QRadioButton(parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        updateTabStops(this);
        if (checked && m_holdSelected)
            m_selectedHeld = true;
        else if (checked)
            emit selected();
    });
}

QList<OptionButton*> OptionButton::groupButtons()
{
    QList<OptionButton*> buttons;
    for (QAbstractButton* button : group() ? group()->buttons() : QList<QAbstractButton*>{this}) {
        if (auto* option = qobject_cast<OptionButton*>(button))
            buttons.append(option);
    }
    return buttons;
}

void OptionButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    // The toolkit selects the next button before it moves the focus there.
    // Its Click runs once the focus has arrived, so that where the Click
    // puts the focus stands, as after a mouse click.
    const QList<OptionButton*> buttons = groupButtons();
    for (OptionButton* button : buttons)
        button->m_holdSelected = true;
    QRadioButton::keyPressEvent(event);
    OptionButton* chosen = nullptr;
    for (OptionButton* button : buttons) {
        button->m_holdSelected = false;
        if (std::exchange(button->m_selectedHeld, false))
            chosen = button;
    }
    if (chosen)
        emit chosen->selected();
}

void OptionButton::focusInEvent(QFocusEvent* event)
{
    // The toolkit makes the button last focused the group's tab stop.
    QRadioButton::focusInEvent(event);
    updateTabStops(this);
}

void OptionButton::paintEvent(QPaintEvent* event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!paintCaptionCloser(*this, option))
        QRadioButton::paintEvent(event);
}

} // namespace ui
