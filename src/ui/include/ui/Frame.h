#pragma once

// A frame round a group of controls, its caption on its top edge; option
// buttons in it form a group of their own.

#include <QGroupBox>

namespace ui {

class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent)
        : QGroupBox(parent)
    {
    }
};

} // namespace ui
