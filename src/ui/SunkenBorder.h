#pragma once

// A single sunken border round a widget: dark along the top and left, light
// along the bottom and right, one device pixel or more wide.

class QWidget;

namespace ui {

// Paints the border over what the widget has painted, from its palette's
// Dark and Light. Only inside the widget's paint event.
void paintSunkenBorder(QWidget& widget);

} // namespace ui
