#pragma once

// A window of the program: owns its controls and window variables while it
// is loaded. Showing creates it and runs Load; Unload (Quit, close box,
// main window closing, program end) takes it off the screen at once.
//
// Every handler runs through dispatch(), which keeps a busy depth: a window
// closed while one of its handlers is suspended in a yield is only hidden
// and marked unloaded, and is destroyed once the last handler has returned.

#include "ui/Announcer.h"
#include "ui/Controls.h"
#include "ui/Design.h"
#include "ui/FocusOrder.h"
#include "ui/Handlers.h"
#include "ui/Keys.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

class QMdiArea;

namespace ui {

class Form : public QWidget {
    Q_OBJECT
public:
    Form(const char* name, const QString& caption, int clientWidthTwips, int clientHeightTwips, quint32 backColor);

    bool isLoaded() const { return m_loaded; }

    // Off the screen now; destroyed when no handler of it is running.
    void Unload();

    // The window on screen: the child frame, or the form when top-level.
    QWidget* outerWindow() const { return m_outerWindow; }

    // Brings a loaded window forward (restored if minimised).
    void activate();

    // Creates the child frame in `area`, runs Load, centres and shows it.
    void showInArea(QMdiArea* area);
    // Runs Load and shows the form as a window of its own, centred on
    // `owner`, off the task bar; it outlives the owner's closing.
    void showTopLevel(QWidget* owner);

    // Every form alive, loaded or waiting to be destroyed.
    static QList<Form*> allForms();
    // Deletes every form; for the end of the program, outside all handlers.
    static void destroyAll();

    // Ctrl+Shift+C, anywhere in the window: its results to the clipboard
    // as lines of text, and a word to a screen reader. The key filters of
    // the entries are left as they are (the key types no character).
    void copyResults();

protected:
    virtual void Form_Load() { }
    // The window's results as lines, empty ones left out.
    virtual QStringList resultLines() const { return {}; }
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Enter presses the default button, Esc the cancel button.
    void setDefaultButton(QPushButton* button) { m_dialogButtons.setDefault(button); }
    void setCancelButton(QPushButton* button) { m_dialogButtons.setCancel(button); }

    template <class Handler> void dispatch(Handler&& handler)
    {
        if (!m_loaded)
            return;
        ++m_busy;
        runHandler(handler);
        if (--m_busy == 0 && !m_loaded)
            reap();
    }

    // Connects a control's signal to a handler of the window.
    template <class Control, class Signal, class Owner>
    void on(Control* control, Signal signal, void (Owner::*handler)())
    {
        connect(control, signal, this,
                [this, handler] { dispatch([this, handler] { (static_cast<Owner*>(this)->*handler)(); }); });
    }

    template <class Owner> void onKeyPress(TextBox* box, void (Owner::*handler)(qint16&))
    {
        box->keyPress = [this, handler](qint16& keyAscii) {
            bool ran = false;
            dispatch([&] {
                ran = true;
                (static_cast<Owner*>(this)->*handler)(keyAscii);
            });
            if (!ran)
                keyAscii = 0; // a closing window takes no keys
        };
    }

    // Moves the focus; in a window that is not the current one the move
    // waits until the user brings that window forward, so a computation
    // finishing behind another window does not pull it to the front.
    void giveFocus(QWidget* control);

    // The keyboard focus order; the first control gets the focus on opening.
    // Labels may stand in it too, where their access key moves the focus:
    // to the next control after them that can take it.
    void setTabOrder(std::initializer_list<QWidget*> order)
    {
        m_focusOrder.set(order, [this](const std::function<void()>& handler) { dispatch(handler); });
    }

    void setCaption(const QString& caption);

    // Tells a screen reader `text` without moving the focus (see Announcer).
    void announce(const QString& text) { m_announcer.announce(text); }

    // Where a handler's trapped error goes: the window's message label,
    // and to a screen reader, unless the window was closed while the
    // handler ran.
    auto messageTo(Label* label)
    {
        return [this, label](const QString& message) {
            if (m_loaded) {
                label->setCaption(message);
                announce(message);
            }
        };
    }

    // Child windows have a minimize button unless told otherwise.
    void setMinimizeButton(bool shown) { m_minimizeButton = shown; }

private:
    void closeRequested();
    void applyPendingFocus();
    bool isCurrentWindow() const;
    void reap();

    int m_busy = 0;
    bool m_loaded = true;
    bool m_reaped = false;
    bool m_minimizeButton = true;
    QWidget* m_outerWindow = this;
    QMdiArea* m_area = nullptr;
    FocusOrder m_focusOrder{this};
    Announcer m_announcer{this};
    QPointer<QWidget> m_pendingFocus;
    DialogButtons m_dialogButtons;
};

// Yields, then tells whether `form` is still loaded. A computation returns
// at once, touching nothing, when it is not. beforeEvents runs first
// whenever events may run, so that what only the screen needs can wait
// until then. Only events unload a form, and a computation starts in a
// handler of a loaded one, so a call that runs no events need not look.
template <class BeforeEvents> bool YieldToEvents(const Form& form, BeforeEvents&& beforeEvents)
{
    if (--detail::yieldCountdown > 0)
        return true;
    beforeEvents();
    detail::yieldSlow();
    return form.isLoaded();
}

inline bool YieldToEvents(const Form& form)
{
    return YieldToEvents(form, [] {});
}

// For a loop that would call YieldToEvents before each of many steps so
// cheap that even its decrement shows: it calls YieldToEvents before the
// first step of a run, then this, which takes up to `wanted` of the calls
// after it as made, as many as would only have counted down, and returns
// how many. The loop takes that many more steps before it yields again;
// events run before the same steps as if each step had yielded, and the
// yield learns the same pace.
inline int skipQuietYields(long long wanted)
{
    Q_ASSERT(wanted >= 0 && detail::yieldCountdown >= 1);
    const int taken = int(std::min<long long>(wanted, detail::yieldCountdown - 1));
    detail::yieldCountdown -= taken;
    return taken;
}

namespace detail {
// While a window's controls are made and named, before any of it is on the
// screen, a screen reader need hear nothing of them: it reads the window
// when the window appears. Told of each name and caption set, it falls
// behind the key that opened the window.
class Unheard {
public:
    Unheard();
    ~Unheard();
    Unheard(const Unheard&) = delete;
    Unheard& operator=(const Unheard&) = delete;
};
} // namespace detail

// Shows the window kept in `slot`: an open one is only activated, else a
// fresh instance is created and opened, which runs its Load.
template <class T, class Open> T* showForm(QPointer<T>& slot, Open&& open)
{
    if (slot && slot->isLoaded()) {
        slot->activate();
        return slot.data();
    }
    T* form = [] {
        detail::Unheard building;
        return new T;
    }();
    slot = form;
    open(*form);
    return form;
}

// A child window of `area`.
template <class T> T* showChild(QPointer<T>& slot, QMdiArea* area)
{
    return showForm(slot, [area](T& form) { form.showInArea(area); });
}

// A top-level window centred on `owner`.
template <class T> T* showWindow(QPointer<T>& slot, QWidget* owner)
{
    return showForm(slot, [owner](T& form) { form.showTopLevel(owner); });
}

} // namespace ui
