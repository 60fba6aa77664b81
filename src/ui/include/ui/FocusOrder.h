#pragma once

// A window's keyboard focus order, as designed: Tab follows it, its first
// control gets the focus when the window opens, and a label standing in it
// passes its access key on to the next control after it that can take the
// focus.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>

namespace ui {

class FocusOrder {
public:
    // `runHandler` runs a label's access key as the window runs its handlers.
    using HandlerRunner = std::function<void(const std::function<void()>&)>;

    explicit FocusOrder(QWidget* window)
        : m_window(window)
    {
    }

    void set(std::initializer_list<QWidget*> order, const HandlerRunner& runHandler);

    // The control that gets the focus on opening; none without an order.
    QWidget* first() const { return m_first; }

private:
    void focusAfter(int position) const;

    QWidget* m_window;
    QList<QPointer<QWidget>> m_order;
    QPointer<QWidget> m_first;
};

} // namespace ui
