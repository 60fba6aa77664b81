#include "ui/ToolbarKeys.h"

#include "ui/Keys.h"
#include "ui/QtReliance.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>

#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace ui {

ToolbarKeys::ToolbarKeys(QToolBar* toolbar, QWidget* window)
    : QObject(toolbar)
    , m_toolbar(toolbar)
    , m_window(window)
{
    // Reachable by the keys above, and a tab stop of their own window so
    // that screen readers take them for the controls they are; a click
    // still leaves the focus where it was.
    for (QToolButton* button : buttons())
        button->setFocusPolicy(Qt::TabFocus);
    qApp->installEventFilter(this);
}

QList<QToolButton*> ToolbarKeys::buttons() const
{
    QList<QToolButton*> result;
    for (QAction* action : m_toolbar->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action));
            button && action->isVisible())
            result.append(button);
    }
    return result;
}

QToolButton* ToolbarKeys::focusedButton() const
{
    auto* focused = qobject_cast<QToolButton*>(QApplication::focusWidget());
    return focused && buttons().contains(focused) ? focused : nullptr;
}

bool ToolbarKeys::inWindow(QObject* receiver) const
{
    return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == m_window;
}

quint64 ToolbarKeys::stamp(const QInputEvent& event)
{
    // Events made in the program (tests among them) carry no time: their
    // order of arrival is the order they happened.
    if (event.timestamp() == 0)
        return ++m_latestStamp;
    m_latestStamp = std::max(m_latestStamp, event.timestamp());
    return event.timestamp();
}

QToolButton* ToolbarKeys::buttonForKey(const QKeyEvent& event) const
{
    const QKeySequence typed(event.keyCombination());
    for (QToolButton* button : buttons()) {
        if (!button->shortcut().isEmpty() && button->shortcut() == typed)
            return button;
    }
    return nullptr;
}

void ToolbarKeys::press(QToolButton* button)
{
    // In sight, as a click on it; behind the overflow arrow, its action.
    if (button->isVisible())
        button->click();
    else if (QAction* action = button->defaultAction())
        action->trigger();
}

void ToolbarKeys::focusButton(QToolButton* button)
{
    // A button behind the overflow arrow comes into sight first: the arrow
    // unfolds the toolbar over the window.
    if (!button->isVisible()) {
        if (QToolButton* more = qtReliance::toolbarExtension(m_toolbar);
            more && more->isVisible() && !more->isChecked()) {
            // Unfolded, the buttons wrap onto rows of their own below.
            m_foldedHeight = m_toolbar->maximumHeight();
            m_toolbar->setMaximumHeight(QWIDGETSIZE_MAX);
            more->click();
            m_unfolded = true;
            // Laid out now, not when events run: the button takes the focus.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (m_toolbar->layout())
                m_toolbar->layout()->activate();
        }
    }
    button->setFocus(Qt::ShortcutFocusReason);
}

void ToolbarKeys::enter()
{
    const QList<QToolButton*> all = buttons();
    if (all.isEmpty())
        return;
    m_returnTo = QApplication::focusWidget();
    focusButton(all.first());
}

void ToolbarKeys::leave()
{
    if (m_unfolded) {
        m_unfolded = false;
        if (QToolButton* more = qtReliance::toolbarExtension(m_toolbar); more && more->isChecked())
            more->click();
        m_toolbar->setMaximumHeight(m_foldedHeight);
    }
    QPointer<QWidget> target = m_returnTo;
    m_returnTo = nullptr;
    if (target && target->isEnabled() && target->isVisible())
        target->setFocus(Qt::ShortcutFocusReason);
    else if (QToolButton* button = focusedButton())
        button->clearFocus();
}

void ToolbarKeys::step(QToolButton* from, int by)
{
    const QList<QToolButton*> all = buttons();
    const auto count = all.size();
    const auto at = all.indexOf(from);
    focusButton(all.at(((at + by) % count + count) % count));
}

// A key typed on a button of the toolbar; whether it was one of its own.
bool ToolbarKeys::toolbarKey(QToolButton* button, const QKeyEvent& event)
{
    const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (plain)
            step(button, -1);
        return plain;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (plain)
            step(button, 1);
        return plain;
    case Qt::Key_Home:
        if (plain)
            focusButton(buttons().first());
        return plain;
    case Qt::Key_End:
        if (plain)
            focusButton(buttons().last());
        return plain;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: leave(); return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!plain || event.isAutoRepeat())
            return true;
        // Back where it was first: a window the button opens takes the
        // focus from there, and one it only brings forward keeps its own.
        leave();
        button->click();
        return true;
    default: return false;
    }
}

bool ToolbarKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::Wheel) {
        m_altAlone = false;
        m_otherInputAt = std::max(m_otherInputAt, stamp(*static_cast<QInputEvent*>(event)));
        return false;
    }
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        || !inWindow(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // When the keys happened, not when they arrive: with a screen reader
    // listening, the toolkit hands each key to it and delivers the key
    // only once it answers, while a shortcut (Alt and a letter) acts at
    // once, so Alt may arrive after the letter it was pressed with.
    if (key->key() != Qt::Key_Alt && type != QEvent::KeyRelease)
        m_otherInputAt = std::max(m_otherInputAt, stamp(*key));
    QToolButton* button = focusedButton();
    if (type == QEvent::ShortcutOverride) {
        // A key that is a shortcut (Alt and a letter: an access key) comes
        // as this alone, without its press.
        if (key->key() != Qt::Key_Alt)
            m_altAlone = false;
        // A button's own key reaches it here, before the toolkit's shortcut,
        // which dies with the button hidden behind the overflow arrow and
        // presses one in sight only a tenth of a second later.
        if (buttonForKey(*key)) {
            event->accept();
            return false;
        }
        // The toolbar's keys before any shortcut's: Space, Enter and the
        // arrows are the toolbar's own while a button has the focus.
        if (button && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            event->accept();
        return false;
    }
    if (type == QEvent::KeyRelease) {
        if (key->key() == Qt::Key_Alt && m_altAlone && m_otherInputAt > m_altPressedAt)
            m_altAlone = false;
        if (key->key() == Qt::Key_Alt && m_altAlone && !key->isAutoRepeat()) {
            m_altAlone = false;
            button ? leave() : enter();
            return true;
        }
        // A press the toolbar took has its release too.
        return button && (key->key() == Qt::Key_Space || isPlainEnter(*key));
    }
    if (key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier) {
        if (!key->isAutoRepeat()) {
            m_altAlone = true;
            m_altPressedAt = stamp(*key);
        }
        return false;
    }
    m_altAlone = false;
    if (QToolButton* keyed = buttonForKey(*key)) {
        if (!key->isAutoRepeat()) {
            if (button)
                leave();
            press(keyed);
        }
        return true;
    }
    if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
        button ? leave() : enter();
        return true;
    }
    return button && toolbarKey(button, *key);
}

} // namespace ui
