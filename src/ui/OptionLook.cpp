#include "OptionLook.h"

#include "ui/Design.h"

#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace ui {

// The indicator stands out from the face around it (3:1): by its white
// disc where the face is dark enough, else by a ring dark enough. The
// style draws the ring a third darker than the Window role.
void setIndicatorRing(QWidget* option, QColor face)
{
    // Above 3:1 by a margin: the disc has solid pixels, the ring is one
    // smoothed pixel wide.
    constexpr double DiscLeast = 3.5;
    constexpr double RingLeast = 4.5;
    QColor ring = face;
    if (contrastRatio(option->palette().color(QPalette::Base), face) < DiscLeast) {
        QColor dark = face.darker(150);
        while (contrastRatio(dark, face) < RingLeast && dark.value() > 0)
            dark = dark.darker(110);
        ring = QColor::fromHsv(dark.hsvHue(), dark.hsvSaturation(), std::min(255, dark.value() * 3 / 2));
    }
    QPalette palette = option->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Window, ring);
    option->setPalette(palette);
}

bool paintCaptionCloser(QRadioButton& button, const QStyleOptionButton& option)
{
    const QRect indicator = button.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button);
    const QRect contents = button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
    // The caption's room: its advance or its ink, whichever is wider, and a
    // pixel for the soft edge of its glyphs.
    const QFontMetricsF metrics(button.font());
    const QString caption = option.text;
    const double needed = std::max(metrics.horizontalAdvance(caption), metrics.boundingRect(caption).right());
    const int shortfall = contents.left() + int(std::ceil(needed)) + 1 - button.width();
    // A design narrower than the toolkit's indicator and spacing expect
    // would cut the caption: it moves closer to the indicator instead, as
    // far as a gap of three pixels.
    const int shift = std::min(shortfall, contents.left() - indicator.right() - 4);
    if (shift <= 0)
        return false;
    QStylePainter painter(&button);
    QStyleOptionButton withoutText = option;
    withoutText.text.clear();
    painter.drawControl(QStyle::CE_RadioButton, withoutText);
    QStyleOptionButton label = option;
    label.rect = contents.adjusted(-shift, 0, 0, 0);
    painter.drawControl(QStyle::CE_RadioButtonLabel, label);
    return true;
}

} // namespace ui
