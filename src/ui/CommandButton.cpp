#include "ui/CommandButton.h"

#include "ui/Keys.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace ui {

CommandButton::CommandButton(QWidget* parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
}

bool CommandButton::event(QEvent* event)
{
    // The toolkit answers an access key with a click shown for a tenth of
    // a second and made only then: keys typed meanwhile would land before
    // the handler moved the focus. The key presses the button at once, as a
    // click does, focus first.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()
        && static_cast<QShortcutEvent*>(event)->key() == shortcut()) {
        if (isEnabled()) {
            if (focusPolicy() & Qt::ClickFocus)
                setFocus(Qt::ShortcutFocusReason);
            click();
        }
        return true;
    }
    return QPushButton::event(event);
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    if (!pressOnEnter(*this, *event))
        QPushButton::keyPressEvent(event);
}

void CommandButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect mark = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    painter.drawRect(mark.adjusted(0, 0, -1, -1));
}

} // namespace ui
