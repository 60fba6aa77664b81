#pragma once

#include <QIcon>

namespace ui {

// The icon of the main window and the calculator windows.
QIcon programIcon();

} // namespace ui
