#include "ui/Icon.h"

#include <QGlobalStatic>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {

namespace {

// A dark blue tile with a white "P" and three dots, the first primes as
// counters: readable at 16 px, plain at 48. data/quorin-prime.svg is the
// same drawing.
const QColor TileBlue(0x1f, 0x3a, 0x6e);

// Both icons are drawn on a 48-unit grid into a transparent image, which
// needs no application: `draw` gets the painter, brushed in the tile's
// blue, and the unit's size in pixels.
template <class Draw> QImage drawOnGrid(int size, Draw&& draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TileBlue);
    draw(painter, size / 48.0);
    return image;
}

QImage drawIcon(int size)
{
    return drawOnGrid(size, [](QPainter& painter, qreal s) {
        painter.drawRoundedRect(QRectF(1 * s, 1 * s, 46 * s, 46 * s), 8 * s, 8 * s);

        QPainterPath letter;
        letter.moveTo(13 * s, 38 * s);
        letter.lineTo(13 * s, 10 * s);
        letter.lineTo(25 * s, 10 * s);
        letter.cubicTo(36 * s, 10 * s, 36 * s, 27 * s, 25 * s, 27 * s);
        letter.lineTo(13 * s, 27 * s);
        painter.setPen(QPen(Qt::white, 5.5 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(letter);

        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xf2, 0xb1, 0x34));
        for (int i = 0; i < 3; ++i)
            painter.drawEllipse(QPointF((26 + i * 7) * s, 38 * s), 2.6 * s, 2.6 * s);
    });
}

// A white "i" on a blue disc.
QImage drawAboutIcon(int size)
{
    return drawOnGrid(size, [](QPainter& painter, qreal s) {
        painter.drawEllipse(QRectF(2 * s, 2 * s, 44 * s, 44 * s));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(24 * s, 13 * s), 3.5 * s, 3.5 * s);
        painter.drawRoundedRect(QRectF(20.5 * s, 20 * s, 7 * s, 18 * s), 2 * s, 2 * s);
    });
}

} // namespace

QImage programImage(int size)
{
    return drawIcon(size);
}

namespace {

// One instance each for the whole program: the toolkit caches every size
// it renders per icon instance, so a fresh icon per window would grow that
// cache with every window opened.
struct ProgramIcons {
    QIcon program;
    QIcon about;

    ProgramIcons()
    {
        for (int size : {16, 24, 32, 48, 64})
            program.addPixmap(QPixmap::fromImage(drawIcon(size)));
        for (int size : {16, 24, 32, 48})
            about.addPixmap(QPixmap::fromImage(drawAboutIcon(size)));
    }
};
Q_GLOBAL_STATIC(ProgramIcons, programIcons)

} // namespace

QIcon aboutIcon()
{
    return programIcons()->about;
}

QIcon programIcon()
{
    return programIcons()->program;
}

} // namespace ui
