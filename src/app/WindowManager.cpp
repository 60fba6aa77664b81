#include "app/WindowManager.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t existingAtom(xcb_connection_t* connection, const char* name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property (windows, atoms), empty when it is unset.
std::vector<std::uint32_t> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                    xcb_atom_t type)
{
    if (name == XCB_ATOM_NONE)
        return {};
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

} // namespace

bool platformMaximizes(QWidget* window)
{
    // The offscreen platform offers the X11 interface too, without a server.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return true;
    xcb_connection_t* connection = x11->connection();
    const auto native = xcb_window_t(window->winId());
    const ReplyPointer<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, native), nullptr));
    if (!tree)
        return true;
    const xcb_window_t root = tree->root;

    // A running manager names a window of its own on the root window, and
    // that window names itself; a stale name from a manager that has gone
    // names a window that no longer exists.
    const xcb_atom_t check = existingAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<std::uint32_t> named = property(connection, root, check, XCB_ATOM_WINDOW);
    if (named.size() != 1 || property(connection, named[0], check, XCB_ATOM_WINDOW) != named)
        return false;
    const std::vector<std::uint32_t> supported =
        property(connection, root, existingAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    const auto supports = [&](const char* name) {
        const xcb_atom_t atom = existingAtom(connection, name);
        return atom != XCB_ATOM_NONE && std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    return supports("_NET_WM_STATE") && supports("_NET_WM_STATE_MAXIMIZED_VERT")
        && supports("_NET_WM_STATE_MAXIMIZED_HORZ");
}
