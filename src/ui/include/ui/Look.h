#pragma once

// A control's designed look: its colours, font, alignment and the like,
// each as the design gives it, applied through the control's palette and
// the toolkit's own settings.

#include "ui/Design.h"

#include <optional>

class QWidget;

namespace ui {

struct Look {
    std::optional<quint32> back;
    std::optional<quint32> fore;
    std::optional<DesignFont> font;
    Qt::Alignment align = Qt::AlignLeft;
    bool border = false; // labels: single border; text boxes: none unless set
    bool transparent = false;
    bool wordWrap = true;
    bool copyable = false; // labels: a result the user may copy
};

void applyLook(QWidget* control, const Look& look);

} // namespace ui
