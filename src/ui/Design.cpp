#include "ui/Design.h"

#include "ui/QtReliance.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

int twips(int value)
{
    return static_cast<int>(std::lround(value / 15.0));
}

QRect toPixels(const Twips& rect)
{
    return QRect(twips(rect.left), twips(rect.top), twips(rect.width), twips(rect.height));
}

namespace {

// The light palette the windows were drawn against, whatever the desktop's
// palette: every role the design leaves to the system takes its value here,
// so that the design's fixed greys, whites and blues keep the captions,
// entries, indicators and selections they were chosen beside. The values
// are those of the toolkit's own light palette, which the windows showed
// before, but for two texts that were too faint there: disabled text is the
// classic grey text (system colour 17), readable if faint on every designed
// face, and selected text is black on the highlight.
struct RoleColors {
    QPalette::ColorRole role;
    QRgb normal; // active and inactive
    QRgb disabled;
};

constexpr QRgb GreyText = qRgb(109, 109, 109);

constexpr RoleColors DesignRoles[] = {
    {QPalette::WindowText, qRgb(0, 0, 0), GreyText},
    {QPalette::Button, qRgb(239, 239, 239), qRgb(239, 239, 239)},
    {QPalette::Light, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    {QPalette::Midlight, qRgb(202, 202, 202), qRgb(202, 202, 202)},
    {QPalette::Dark, qRgb(159, 159, 159), qRgb(190, 190, 190)},
    {QPalette::Mid, qRgb(184, 184, 184), qRgb(184, 184, 184)},
    {QPalette::Text, qRgb(0, 0, 0), GreyText},
    {QPalette::BrightText, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    {QPalette::ButtonText, qRgb(0, 0, 0), GreyText},
    {QPalette::Base, qRgb(255, 255, 255), qRgb(239, 239, 239)},
    {QPalette::Window, qRgb(239, 239, 239), qRgb(239, 239, 239)},
    {QPalette::Shadow, qRgb(118, 118, 118), qRgb(177, 177, 177)},
    {QPalette::Highlight, qRgb(48, 140, 198), qRgb(145, 145, 145)},
    // Black, not white, on the highlight: selected digits stay readable.
    {QPalette::HighlightedText, qRgb(0, 0, 0), qRgb(0, 0, 0)},
    {QPalette::Link, qRgb(0, 0, 255), qRgb(0, 0, 255)},
    {QPalette::LinkVisited, qRgb(255, 0, 255), qRgb(255, 0, 255)},
    {QPalette::AlternateBase, qRgb(247, 247, 247), qRgb(247, 247, 247)},
    {QPalette::NoRole, qRgb(0, 0, 0), qRgb(0, 0, 0)},
    {QPalette::ToolTipBase, qRgb(255, 255, 220), qRgb(255, 255, 220)},
    {QPalette::ToolTipText, qRgb(0, 0, 0), qRgb(0, 0, 0)},
    {QPalette::PlaceholderText, qRgba(0, 0, 0, 128), qRgba(0, 0, 0, 128)},
};

struct SystemColor {
    int index;
    QPalette::ColorRole role; // NColorRoles: use `fixed`
    QRgb fixed;
};

// The classic Windows defaults, or the design palette's role where one
// fits: never the desktop's, so a system colour looks the same on a dark
// desktop as on a light one.
constexpr SystemColor SystemColors[] = {
    {3, QPalette::NColorRoles, qRgb(191, 205, 219)},  // inactive caption
    {5, QPalette::Base, 0},                           // window background
    {8, QPalette::Text, 0},                           // window text
    {11, QPalette::NColorRoles, qRgb(244, 247, 252)}, // inactive border
    {12, QPalette::NColorRoles, qRgb(171, 171, 171)}, // application workspace
    {13, QPalette::Highlight, 0},
    {14, QPalette::HighlightedText, 0},
    {15, QPalette::Button, 0},                        // button face
    {16, QPalette::NColorRoles, qRgb(160, 160, 160)}, // button shadow
    {17, QPalette::NColorRoles, GreyText},            // grey text
    {18, QPalette::ButtonText, 0},
    {20, QPalette::NColorRoles, qRgb(255, 255, 255)}, // button highlight
    {22, QPalette::NColorRoles, qRgb(227, 227, 227)}, // 3D light
    {23, QPalette::ToolTipText, 0},
    {24, QPalette::ToolTipBase, 0},
};

QRgb designRole(QPalette::ColorRole role)
{
    for (const RoleColors& entry : DesignRoles) {
        if (entry.role == role)
            return entry.normal;
    }
    return qRgb(0, 0, 0);
}

} // namespace

QPalette designPalette()
{
    QPalette palette;
    for (const RoleColors& entry : DesignRoles) {
        const QColor normal = QColor::fromRgba(entry.normal);
        palette.setColor(QPalette::Active, entry.role, normal);
        palette.setColor(QPalette::Inactive, entry.role, normal);
        palette.setColor(QPalette::Disabled, entry.role, QColor::fromRgba(entry.disabled));
    }
    return palette;
}

double contrastRatio(QColor a, QColor b)
{
    auto luminance = [](QColor c) {
        auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor designColor(quint32 code)
{
    if (code & 0x80000000u) {
        const int index = int(code & 0xFFu);
        for (const SystemColor& entry : SystemColors) {
            if (entry.index != index)
                continue;
            if (entry.role == QPalette::NColorRoles)
                return QColor(entry.fixed);
            return QColor::fromRgba(designRole(entry.role));
        }
        return QColor::fromRgba(designRole(QPalette::Window));
    }
    return QColor(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));
}

void showDesignToolTip(QWidget* widget, const QPoint& globalPos, const QString& text)
{
    QToolTip::showText(globalPos, text, widget, QRect(), widget->toolTipDuration());
    // The toolkit keeps one tip window for the whole program, in the
    // desktop's colours; this one is shown from a designed window.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qtReliance::isToolTipWindow(window) && window->isVisible())
            window->setPalette(designPalette());
    }
}

QFont toQFont(const DesignFont& design)
{
    QFont font(QString::fromLatin1(design.family));
    font.setPointSizeF(design.points);
    font.setBold(design.bold);
    return font;
}

void setRoleColor(QWidget* widget, int role, quint32 code)
{
    QPalette palette = widget->palette();
    const QColor color = designColor(code);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::ColorRole(role), color);
    widget->setPalette(palette);
}

void installLook()
{
    // Fusion looks the same on every platform, and it honours palette colours.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QApplication::setFont(toQFont(SansSerif825));
}

} // namespace ui
