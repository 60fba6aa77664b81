/*
 * Draws lines and box outlines on a container without a widget for each. A graphic is a child
 * object of its container, holding rectangles in pixels that are converted from twips once, at
 * construction. The first graphic in a container also gives it a painter, an event filter that
 * fills those rectangles at each paint event.
 */
#include "ui/Graphics.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace ui {

namespace {

// Paints every graphic of one container, in the order they were placed,
// before the container's own painting and after its background.
class GraphicsPainter : public QObject {
public:
    explicit GraphicsPainter(QWidget* container)
        : QObject(container)
    {
        setObjectName(QStringLiteral("graphicsPainter"));
        container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        QPainter painter(static_cast<QWidget*>(watched));
        for (const Graphic* graphic : watched->findChildren<Graphic*>(QString(), Qt::FindDirectChildrenOnly)) {
            for (const QRect& stroke : graphic->strokes())
                painter.fillRect(stroke, graphic->color());
        }
        // The event goes on to the container, whose own painting then covers the strokes where
        // they meet.
        return false;
    }
};

} // namespace

Graphic::Graphic(QWidget* container, quint32 color)
    : QObject(container)
    , m_color(designColor(color))
{
    // The name is what finds it: without Q_OBJECT the type alone would match any child object.
    if (!container->findChild<GraphicsPainter*>(QStringLiteral("graphicsPainter"), Qt::FindDirectChildrenOnly))
        new GraphicsPainter(container);
    container->update();
}

Line::Line(QWidget* container, QPoint fromTwips, QPoint toTwips, quint32 color)
    : Graphic(container, color)
{
    const QPoint from(twips(fromTwips.x()), twips(fromTwips.y()));
    const QPoint to(twips(toTwips.x()), twips(toTwips.y()));
    // Both corners count: from x 10 to x 20 at one height gives 11 pixels by 1.
    m_strokes = {QRect(from, to).normalized()};
}

Shape::Shape(QWidget* container, const Twips& rect, quint32 borderColor)
    : Graphic(container, borderColor)
{
    const QRect box = toPixels(rect);
    // right() is left + width - 1: a box at 10, 20 wide, has its right side at 29, inside the box.
    m_strokes = {QRect(box.left(), box.top(), box.width(), 1), QRect(box.left(), box.bottom(), box.width(), 1),
                 QRect(box.left(), box.top(), 1, box.height()), QRect(box.right(), box.top(), 1, box.height())};
}

Line* placeLine(QWidget* parent, const char* name, QPoint fromTwips, QPoint toTwips, quint32 color)
{
    auto* line = new Line(parent, fromTwips, toTwips, color);
    line->setObjectName(QString::fromLatin1(name));
    return line;
}

Shape* placeShape(QWidget* parent, const char* name, const Twips& rect, quint32 borderColor)
{
    auto* shape = new Shape(parent, rect, borderColor);
    shape->setObjectName(QString::fromLatin1(name));
    return shape;
}

} // namespace ui
