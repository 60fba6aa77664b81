#include "ui/WindowSystem.h"

#include "ServiceState.h"
#include "ui/QtReliance.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The X server under an xcb platform, and the window properties a window
// manager reads and writes. The offscreen platform offers the X11 interface
// too, without a server: it has none.
class X11 {
public:
    static std::optional<X11> server()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
            return std::nullopt;
        return X11(x11->connection());
    }

    // An atom, none if `existing` and the server has not heard of it.
    xcb_atom_t atom(const char* name, bool existing = false) const
    {
        const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, existing, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray bytes(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        if (name == XCB_ATOM_NONE)
            return {};
        const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 4096), nullptr));
        if (!reply || reply->type != type)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // The 32-bit values of a property (windows, atoms), empty when unset.
    std::vector<std::uint32_t> values(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        const QByteArray data = bytes(window, name, type);
        std::vector<std::uint32_t> result(std::size_t(data.size()) / 4);
        std::memcpy(result.data(), data.constData(), result.size() * 4);
        return result;
    }

    void set(xcb_window_t window, const char* name, xcb_atom_t type, const void* data, std::uint32_t count) const
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), type, 32, count, data);
    }

    void flush() const { xcb_flush(m_connection); }

    xcb_connection_t* connection() const { return m_connection; }

    xcb_window_t root(xcb_window_t window) const
    {
        const ReplyPointer<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
    }

    // The running window manager's own window. A manager names it on the
    // root window, and it names itself; a stale name from a manager that
    // has gone names a window that no longer exists.
    std::optional<xcb_window_t> windowManager(xcb_window_t root) const
    {
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK", true);
        const std::vector<std::uint32_t> named = values(root, check, XCB_ATOM_WINDOW);
        if (named.size() != 1 || values(named[0], check, XCB_ATOM_WINDOW) != named)
            return std::nullopt;
        return named[0];
    }

private:
    explicit X11(xcb_connection_t* connection)
        : m_connection(connection)
    {
    }

    xcb_connection_t* m_connection;
};

// Requests for what a selection's owner offers, each answered by a
// SelectionNotify to the probe's own window, seen before the toolkit's
// dispatch; whatever owner has not answered when its time is up is given up.
class SelectionProbe : public QObject, public QAbstractNativeEventFilter {
public:
    static SelectionProbe& instance()
    {
        static SelectionProbe* probe = [] {
            auto* made = new SelectionProbe;
            made->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        return *probe;
    }

    void ask(const X11& x11, xcb_atom_t selection, QObject* context, std::function<void(bool)> done)
    {
        xcb_connection_t* connection = x11.connection();
        if (m_window == XCB_WINDOW_NONE) {
            m_window = xcb_generate_id(connection);
            const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        const quint64 ticket = ++m_tickets;
        xcb_convert_selection(connection, m_window, selection, x11.atom("TARGETS"), x11.atom("QUORIN_PROBE"),
                              XCB_CURRENT_TIME);
        xcb_flush(connection);
        m_waiting.push_back({ticket, QPointer<QObject>(context), std::move(done)});
        QTimer::singleShot(AnswerWithin, this, [this, ticket] { finish(ticket, false); });
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
            return false;
        const auto* notify = static_cast<const xcb_selection_notify_event_t*>(message);
        if (notify->requestor != m_window || m_waiting.empty())
            return false;
        // Answers come in the order the requests went out.
        const quint64 ticket = m_waiting.front().ticket;
        QMetaObject::invokeMethod(
            this, [this, ticket] { finish(ticket, true); }, Qt::QueuedConnection);
        return true;
    }

private:
    static constexpr std::chrono::milliseconds AnswerWithin{2000};

    struct Waiting {
        quint64 ticket;
        QPointer<QObject> context;
        std::function<void(bool)> done;
    };

    void finish(quint64 ticket, bool answered)
    {
        const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
                                        [ticket](const Waiting& waiting) { return waiting.ticket == ticket; });
        if (found == m_waiting.end())
            return;
        Waiting waiting = std::move(*found);
        m_waiting.erase(found);
        if (waiting.context)
            waiting.done(answered);
    }

    xcb_window_t m_window = XCB_WINDOW_NONE;
    quint64 m_tickets = 0;
    std::deque<Waiting> m_waiting;
};

} // namespace

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool platformMaximizes(QWidget* window)
{
    const std::optional<X11> x11 = X11::server();
    if (!x11)
        return true;
    const xcb_window_t root = x11->root(xcb_window_t(window->winId()));
    if (root == XCB_WINDOW_NONE)
        return true;
    if (!x11->windowManager(root))
        return false;
    const std::vector<std::uint32_t> supported = x11->values(root, x11->atom("_NET_SUPPORTED", true), XCB_ATOM_ATOM);
    const auto supports = [&](const char* name) {
        const xcb_atom_t atom = x11->atom(name, true);
        return atom != XCB_ATOM_NONE && std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    return supports("_NET_WM_STATE") && supports("_NET_WM_STATE_MAXIMIZED_VERT")
           && supports("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// A fixed dialog's title bar has a close box only. Qt writes motif hints
// without minimize and maximize, but always with resizing; Openbox ignores
// their minimize and maximize altogether and offers both to every window
// but menus and toolbars, so there the window is typed a menu, the one type
// Openbox decorates in full with a close box only. Written before the
// window is mapped: window managers read them once, when they take it on.
void askForCloseBoxOnly(QWidget* window)
{
    const std::optional<X11> x11 = X11::server();
    if (!x11 || !qtReliance::motifHintsWrittenOnce)
        return;
    const auto id = xcb_window_t(window->winId());
    enum : std::uint32_t { Functions = 1, Decorations = 2 };
    enum : std::uint32_t { FunctionMove = 4, FunctionClose = 32 };
    enum : std::uint32_t { DecorBorder = 2, DecorTitle = 8, DecorMenu = 16 };
    const std::uint32_t motif[5] = {Functions | Decorations, FunctionMove | FunctionClose,
                                    DecorBorder | DecorTitle | DecorMenu, 0, 0};
    x11->set(id, "_MOTIF_WM_HINTS", x11->atom("_MOTIF_WM_HINTS"), motif, 5);
    const std::optional<xcb_window_t> manager = x11->windowManager(x11->root(id));
    if (manager && x11->bytes(*manager, x11->atom("_NET_WM_NAME"), x11->atom("UTF8_STRING")) == "Openbox") {
        const xcb_atom_t types[] = {x11->atom("_NET_WM_WINDOW_TYPE_MENU"), x11->atom("_NET_WM_WINDOW_TYPE_UTILITY"),
                                    x11->atom("_NET_WM_WINDOW_TYPE_NORMAL")};
        x11->set(id, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, types, 3);
    }
    x11->flush();
}

namespace detail {
bool dialogFramesForced = false;
} // namespace detail

namespace {
// Long enough for a compositor's answer to an activation, short enough to
// seem the answer to the user's key or click.
constexpr int RemapAfterMs = 300;
const QString RemapCheck = QStringLiteral("remapCheck");
} // namespace

bool programDrawsFrames(QWidget* owner)
{
    if (detail::dialogFramesForced)
        return true;
    if (!qtReliance::waylandFramesShowEveryButton || !owner || !onWayland())
        return false;
    const QWindow* ownerWindow = owner->window()->windowHandle();
    return ownerWindow && ownerWindow->isVisible() && !ownerWindow->frameMargins().isNull();
}

void followOwner(QWidget* window, QWidget* owner)
{
    // A Wayland compositor places a window where it likes and ignores the
    // client's position; a transient parent makes it place this one over
    // its owner and keep it above. X11 window managers would take it off
    // the screen with its owner, so there it stays a window of its own.
    if (!owner || !onWayland())
        return;
    QWindow* ownerWindow = owner->window()->windowHandle();
    if (!ownerWindow)
        return;
    window->winId(); // creates the native window
    window->windowHandle()->setTransientParent(ownerWindow);
    // Once the owner closes this window is a primary one again, so that
    // the program goes on while it is open.
    QObject::connect(ownerWindow, &QWindow::visibleChanged, window, [window](bool visible) {
        if (visible || !window->windowHandle())
            return;
        window->windowHandle()->setTransientParent(nullptr);
        // Minimized, it would now be out of reach, with nothing of the
        // program left to bring it back.
        if (window->isVisible())
            bringForward(window);
    });
}

void bringForward(QWidget* window)
{
    window->raise();
    window->activateWindow();
    // A window shown just now, not yet on the screen, is mapped anyway.
    QWindow* handle = window->windowHandle();
    if (!qtReliance::waylandActivationMayBeRefused || !onWayland() || !handle || !handle->isExposed())
        return;
    // A Wayland client cannot restore its minimized window, and a compositor
    // may refuse to activate it: mutter takes a request only with the serial
    // of a key press or of a button still held, and Qt 6.4 sends that of
    // the last event, the release of the click. Still inactive a moment
    // later, the window is mapped afresh, and so shown and focused.
    // One check a window, from its latest request; the window turning
    // active calls it off, so that a window the user minimizes once shown
    // stays minimized.
    auto* check = window->findChild<QTimer*>(RemapCheck, Qt::FindDirectChildrenOnly);
    if (!check) {
        check = new QTimer(window);
        check->setObjectName(RemapCheck);
        check->setSingleShot(true);
        check->setInterval(RemapAfterMs);
        QObject::connect(check, &QTimer::timeout, window, [window] {
            if (window->isVisible() && !window->isActiveWindow()) {
                window->hide();
                window->show();
            }
        });
        QObject::connect(handle, &QWindow::activeChanged, check, [check, handle] {
            if (handle->isActive())
                check->stop();
        });
    }
    check->start();
}

void whenClipboardAnswers(QClipboard::Mode mode, QObject* context, std::function<void(bool answered)> done)
{
    const std::optional<X11> x11 = X11::server();
    if (!x11) {
        done(true);
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t selection = mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : x11->atom("CLIPBOARD");
    const ReplyPointer<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    // Unowned, or owned by the program itself, it is read at once.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!owner || owner->owner == XCB_WINDOW_NONE
        || (mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard())) {
        done(true);
        return;
    }
    SelectionProbe::instance().ask(*x11, selection, context, std::move(done));
}

} // namespace ui
