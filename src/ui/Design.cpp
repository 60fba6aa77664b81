#include "ui/Design.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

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

struct SystemColor {
    int index;
    QPalette::ColorRole role; // NColorRoles: use `fixed`
    QRgb fixed;
};

// The classic Windows defaults, or the toolkit's own role where one fits.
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
    {17, QPalette::NColorRoles, qRgb(109, 109, 109)}, // grey text
    {18, QPalette::ButtonText, 0},
    {20, QPalette::NColorRoles, qRgb(255, 255, 255)}, // button highlight
    {22, QPalette::NColorRoles, qRgb(227, 227, 227)}, // 3D light
    {23, QPalette::ToolTipText, 0},
    {24, QPalette::ToolTipBase, 0},
};

} // namespace

QColor designColor(quint32 code)
{
    if (code & 0x80000000u) {
        const int index = int(code & 0xFFu);
        for (const SystemColor& entry : SystemColors) {
            if (entry.index != index)
                continue;
            if (entry.role == QPalette::NColorRoles)
                return QColor(entry.fixed);
            return QApplication::palette().color(QPalette::Active, entry.role);
        }
        return QApplication::palette().color(QPalette::Active, QPalette::Window);
    }
    return QColor(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));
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
