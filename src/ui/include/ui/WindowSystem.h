#pragma once

// What the program asks of the window system beyond what the toolkit asks:
// on X11 the window manager's part (maximizing, a dialog's title bar), on
// Wayland the compositor's (placing a window over its owner).

#include <QClipboard>

#include <functional>

class QObject;
class QWidget;

namespace ui {

// Whether the program runs on a Wayland compositor.
bool onWayland();

// True where asking `window` to be maximized fills the screen: always but on
// X11, and there when a running window manager announces the maximized
// states; a bare X server (a kiosk, Xvfb) leaves a window its restored
// size. Creates the window's native window on X11.
bool platformMaximizes(QWidget* window);

// Asks X11 window managers for a close box only: no minimize, no maximize,
// no resizing. Before the window is first shown; elsewhere it does nothing.
void askForCloseBoxOnly(QWidget* window);

// True where the compositor leaves window frames to the program (GNOME's
// mutter on Wayland): `owner`, shown, then has frame margins of the
// toolkit's drawing, where a frame the compositor draws gives it none.
bool programDrawsFrames(QWidget* owner);

// On Wayland, where the compositor places windows, makes `window` a
// transient of its owner's, so that it opens over it and stays above.
void followOwner(QWidget* window, QWidget* owner);

// Raises and activates a top-level window; on Wayland, where the compositor
// may leave it minimized or refuse, it is mapped afresh when still inactive
// a moment later.
void bringForward(QWidget* window);

// Calls `done` once the clipboard (or on X11 the selection) of `mode` can
// be read without waiting: at once where nothing can keep a read waiting;
// on X11 once the application owning it answers a request for what it
// offers, with false after 2 s without an answer (a hung owner would keep
// the toolkit's read waiting, the program frozen, for about 15 s). Events
// run meanwhile. Not called once `context` is gone.
void whenClipboardAnswers(QClipboard::Mode mode, QObject* context, std::function<void(bool answered)> done);

} // namespace ui
