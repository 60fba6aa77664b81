#pragma once

// What a form shown as a window of its own asks of the window system: a
// fixed dialog's title bar, and a place over its owner.

class QWidget;

namespace ui {

// Asks X11 window managers for a close box only: no minimize, no maximize,
// no resizing. Before the window is first shown; elsewhere it does nothing.
void askForCloseBoxOnly(QWidget* window);

// On Wayland, where the compositor places windows, makes `window` a
// transient of its owner's, so that it opens over it and stays above.
void followOwner(QWidget* window, QWidget* owner);

} // namespace ui
