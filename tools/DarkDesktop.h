#pragma once

// A dark desktop as a KDE colour scheme sets it on the application (Breeze
// Dark): the frame and its toolbar follow it, the calculators keep their
// look. For the screenshots and the contrast tests.

#include <QColor>
#include <QPalette>

inline QPalette darkDesktopPalette()
{
    const QColor window(0x31, 0x36, 0x3B), text(0xEF, 0xF0, 0xF1), base(0x23, 0x26, 0x29);
    QPalette palette(text, window, QColor(0x47, 0x4D, 0x54), QColor(0x1B, 0x1E, 0x20), QColor(0x2A, 0x2E, 0x32), text,
                     Qt::white, base, window);
    palette.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::AlternateBase, window);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x6E, 0x71, 0x75));
    return palette;
}
