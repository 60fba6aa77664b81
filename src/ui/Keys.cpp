#include "ui/Keys.h"

#include <QKeyEvent>

namespace ui {

bool isPlainEnter(const QKeyEvent& event)
{
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return enter && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool pressOnEnter(QPushButton& button, QKeyEvent& event)
{
    if (!isPlainEnter(event))
        return false;
    event.accept();
    if (!event.isAutoRepeat())
        button.click();
    return true;
}

bool DialogButtons::press(const QKeyEvent& event) const
{
    QPushButton* button = nullptr;
    if (isPlainEnter(event))
        button = m_default;
    else if (event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier)
        button = m_cancel;
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

} // namespace ui
