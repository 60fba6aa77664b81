#pragma once

// Lines and rectangles are drawn on their container's own surface, under
// its controls: an opaque label over a line hides it, and at any display
// scale the container's pixels hold them, however thin.

#include "ui/Design.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

class Graphic : public QObject {
    Q_OBJECT
public:
    Graphic(QWidget* container, quint32 color);

    QColor color() const { return m_color; }
    // The one-pixel-wide strips it paints, in the container's coordinates.
    const QList<QRect>& strokes() const { return m_strokes; }

protected:
    QList<QRect> m_strokes;

private:
    QColor m_color;
};

// A straight horizontal or vertical line, both ends included.
class Line : public Graphic {
    Q_OBJECT
public:
    Line(QWidget* container, QPoint fromTwips, QPoint toTwips, quint32 color);
};

// A rectangle's border; the inside stays clear.
class Shape : public Graphic {
    Q_OBJECT
public:
    Shape(QWidget* container, const Twips& rect, quint32 borderColor);
};

Line* placeLine(QWidget* parent, const char* name, QPoint fromTwips, QPoint toTwips, quint32 color);
Shape* placeShape(QWidget* parent, const char* name, const Twips& rect, quint32 borderColor);

} // namespace ui
