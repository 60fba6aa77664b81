#pragma once

#include <QIcon>
#include <QImage>

namespace ui {

// The icon of the main window and the calculator windows.
QIcon programIcon();
// The About window's own icon.
QIcon aboutIcon();
// The program icon at one size, for installing it; needs no application.
QImage programImage(int size);

} // namespace ui
