#include "TopLevel.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace ui {

namespace {

// What an X11 window manager reads to decorate a window of its own.
class X11Hints {
public:
    explicit X11Hints(xcb_connection_t* connection)
        : m_connection(connection)
    {
    }

    xcb_atom_t atom(const char* name) const
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray property(xcb_window_t window, const char* name, xcb_atom_t type) const
    {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, atom(name), type, 0, 1024), nullptr),
            &free);
        if (!reply || reply->type != type)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // The running window manager's name, as it announces itself.
    QByteArray windowManager(xcb_window_t window) const
    {
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &free);
        if (!geometry)
            return {};
        const QByteArray check = property(geometry->root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        if (check.size() != sizeof(xcb_window_t))
            return {};
        xcb_window_t manager;
        memcpy(&manager, check.constData(), sizeof manager);
        return property(manager, "_NET_WM_NAME", atom("UTF8_STRING"));
    }

    void set(xcb_window_t window, const char* name, xcb_atom_t type, const void* data, uint32_t count) const
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), type, 32, count, data);
    }

private:
    xcb_connection_t* m_connection;
};

} // namespace

// A fixed dialog's title bar has a close box only. Qt writes motif hints
// without minimize and maximize, but always with resizing; Openbox ignores
// their minimize and maximize altogether and offers both to every window
// but menus and toolbars, so there the window is typed a menu, the one type
// Openbox decorates in full with a close box only. Written before the
// window is mapped: window managers read them once, when they take it on.
void askForCloseBoxOnly(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    const X11Hints hints(x11->connection());
    const auto id = xcb_window_t(window->winId());
    enum : uint32_t { Functions = 1, Decorations = 2 };
    enum : uint32_t { FunctionMove = 4, FunctionClose = 32 };
    enum : uint32_t { DecorBorder = 2, DecorTitle = 8, DecorMenu = 16 };
    const uint32_t motif[5] = {Functions | Decorations, FunctionMove | FunctionClose, DecorBorder | DecorTitle | DecorMenu, 0, 0};
    const xcb_atom_t motifAtom = hints.atom("_MOTIF_WM_HINTS");
    hints.set(id, "_MOTIF_WM_HINTS", motifAtom, motif, 5);
    if (hints.windowManager(id) == "Openbox") {
        const xcb_atom_t types[] = {hints.atom("_NET_WM_WINDOW_TYPE_MENU"), hints.atom("_NET_WM_WINDOW_TYPE_UTILITY"),
                                    hints.atom("_NET_WM_WINDOW_TYPE_NORMAL")};
        hints.set(id, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, types, 3);
    }
    xcb_flush(x11->connection());
}

void followOwner(QWidget* window, QWidget* owner)
{
    // A Wayland compositor places a window where it likes and ignores the
    // client's position; a transient parent makes it place this one over
    // its owner and keep it above. X11 window managers would take it off
    // the screen with its owner, so there it stays a window of its own.
    if (!owner || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QWindow* ownerWindow = owner->window()->windowHandle();
    if (!ownerWindow)
        return;
    window->winId(); // creates the native window
    window->windowHandle()->setTransientParent(ownerWindow);
    // Once the owner closes this window is a primary one again, so that
    // the program goes on while it is open.
    QObject::connect(ownerWindow, &QWindow::visibleChanged, window, [window](bool visible) {
        if (!visible && window->windowHandle())
            window->windowHandle()->setTransientParent(nullptr);
    });
}

} // namespace ui
