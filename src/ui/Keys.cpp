#include "ui/Keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

class FocusCues : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(receiver)->window();
        if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            if (QWidget* focused = window->focusWidget())
                focused->update();
        }
        return false;
    }
};

} // namespace

void showFocusOnKeyboardUse()
{
    // One filter per application, which owns it.
    static QPointer<FocusCues> cues;
    if (!cues) {
        cues = new FocusCues(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(cues);
    }
}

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
