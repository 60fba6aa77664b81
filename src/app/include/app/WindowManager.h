#pragma once

// Whether the window system maximizes a top-level window that asks for it.
// On X11 that is a window manager's work; on a bare X server (a kiosk, Xvfb)
// a window asking to be maximized keeps its restored size.

class QWidget;

// True where asking `window` to be maximized fills the screen: always but on
// X11, and there when a running window manager announces the maximized
// states (EWMH). Creates the window's native window on X11.
bool platformMaximizes(QWidget* window);
