#include "ui/FocusOrder.h"

#include "ui/Controls.h"

namespace ui {

void FocusOrder::set(std::initializer_list<QWidget*> order, const HandlerRunner& runHandler)
{
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        const int position = int(m_order.size());
        m_order.append(control);
        if (auto* label = qobject_cast<Label*>(control)) {
            label->accessKey = [this, position, runHandler] { runHandler([this, position] { focusAfter(position); }); };
            continue;
        }
        if (previous)
            QWidget::setTabOrder(previous, control);
        else
            m_first = control;
        previous = control;
    }
}

void FocusOrder::focusAfter(int position) const
{
    const int count = int(m_order.size());
    for (int step = 1; step < count; ++step) {
        QWidget* control = m_order.at((position + step) % count);
        if (control && (control->focusPolicy() & Qt::TabFocus) && control->isEnabled()
            && control->isVisibleTo(m_window)) {
            control->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

} // namespace ui
