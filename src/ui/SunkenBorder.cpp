#include "SunkenBorder.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace ui {

void paintSunkenBorder(QWidget& widget)
{
    // A frame drawn in logical pixels may fall outside the device pixels
    // the toolkit gives the widget (each edge of its place rounded to the
    // nearest one) at a fractional scale: draw on those pixels themselves.
    QPainter painter(&widget);
    const QTransform toDevice = painter.deviceTransform();
    const QPointF from = toDevice.map(QPointF(0, 0));
    const QPointF to = toDevice.map(QPointF(widget.width(), widget.height()));
    const QRect owned(QPoint(qRound(from.x()), qRound(from.y())), QPoint(qRound(to.x()) - 1, qRound(to.y()) - 1));
    const int line = std::max(1, qRound(toDevice.m11()));
    if (owned.width() < 2 * line || owned.height() < 2 * line)
        return;
    painter.setWorldTransform(toDevice.inverted());
    // The light edges take the two corners they share with the dark ones.
    const QColor dark = widget.palette().dark().color();
    const QColor light = widget.palette().light().color();
    painter.fillRect(QRect(owned.left(), owned.top(), owned.width() - line, line), dark);
    painter.fillRect(QRect(owned.left(), owned.top(), line, owned.height() - line), dark);
    painter.fillRect(QRect(owned.left(), owned.bottom() - line + 1, owned.width(), line), light);
    painter.fillRect(QRect(owned.right() - line + 1, owned.top(), line, owned.height()), light);
}

} // namespace ui
