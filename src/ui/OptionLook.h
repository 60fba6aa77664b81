#pragma once

// How an option button is drawn beyond the style's own: an indicator that
// stands out from the designed face around it, and a caption kept whole in
// a design narrower than the style expects.

#include <QColor>

class QRadioButton;
class QStyleOptionButton;
class QWidget;

namespace ui {

// Sets the palette from which the style draws the indicator's ring for an
// option on `face`.
void setIndicatorRing(QWidget* option, QColor face);

// Paints the button with its caption moved closer to the indicator where
// the style would cut it; false, painting nothing, where it fits. Only
// inside the button's paint event.
bool paintCaptionCloser(QRadioButton& button, const QStyleOptionButton& option);

} // namespace ui
