#pragma once

// Option buttons in one container (a frame, else the window) exclude each
// other, and each such group is one tab stop, its selected button; the
// arrow keys move the selection within it.

class QAbstractButton;

namespace ui {

// Puts the button in its container's group.
void joinContainerGroup(QAbstractButton* button);

// Makes the selected button of the button's group its one tab stop, or
// every button while none is selected; the others take clicks alone.
void updateTabStops(QAbstractButton* button);

} // namespace ui
