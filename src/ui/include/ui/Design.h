#pragma once

// Design units: positions in twips, colours as &H00BBGGRR& or system
// colours &H800000nn&, and the two classic font names mapped to free fonts.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>

class QWidget;

namespace ui {

// 15 twips make one device-independent pixel.
int twips(int value);

struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
QRect toPixels(const Twips& rect);

// &H00BBGGRR& is a plain colour; &H800000nn& the system colour nn, as on
// the light desktop the windows were designed on, whatever the desktop now.
QColor designColor(quint32 code);

// Every colour role as the windows were designed against, in every colour
// group: a window that carries it looks the same on a dark desktop. The
// main window, its toolbar and the title bars keep the desktop's palette.
QPalette designPalette();

// The WCAG 2 contrast ratio of two colours, from 1 to 21.
double contrastRatio(QColor a, QColor b);

// Shows `text` as the tool tip of `widget` in the design's tool-tip colours.
void showDesignToolTip(QWidget* widget, const QPoint& globalPos, const QString& text);

struct DesignFont {
    const char* family;
    double points;
    bool bold = false;
};
inline constexpr DesignFont SansSerif825{"MS Sans Serif", 8.25};
inline constexpr DesignFont SansSerif825Bold{"MS Sans Serif", 8.25, true};
inline constexpr DesignFont SansSerif975{"MS Sans Serif", 9.75};
inline constexpr DesignFont SansSerif975Bold{"MS Sans Serif", 9.75, true};
inline constexpr DesignFont SansSerif12Bold{"MS Sans Serif", 12, true};
inline constexpr DesignFont Serif9Bold{"Times New Roman", 9, true};
inline constexpr DesignFont Serif975Bold{"Times New Roman", 9.75, true};

QFont toQFont(const DesignFont& design);

// Sets a palette role in every colour group, so disabled controls keep it.
void setRoleColor(QWidget* widget, int role, quint32 code);

// Once per program: style, font substitutions, default font.
void installLook();

} // namespace ui
