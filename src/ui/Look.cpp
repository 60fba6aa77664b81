/*
 * Applies one design record to a control. The control's class decides which palette roles carry
 * its two colours and whether the widget fills its own background; the colours are then written to
 * those roles. A font or colour the record leaves unset stays as the control had it.
 */
#include "ui/Look.h"

#include "OptionLook.h"
#include "ui/Label.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ui {

void applyLook(QWidget* control, const Look& look)
{
    if (look.font)
        control->setFont(toQFont(*look.font));
    int backRole = QPalette::Window;
    int foreRole = QPalette::WindowText;
    bool fillBackground = true;
    if (auto* label = qobject_cast<Label*>(control)) {
        label->setAlignment(look.align | Qt::AlignTop);
        label->setWordWrap(look.wordWrap);
        if (look.border)
            label->setBorder(true);
        if (look.copyable)
            label->setCopyable();
        // A transparent label still gets its back colour in the palette, but does not paint it.
        fillBackground = !look.transparent;
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->setAlignment(look.align | Qt::AlignVCenter);
        box->setFrame(look.border);
        backRole = QPalette::Base;
        foreRole = QPalette::Text;
        // The style paints the field itself from Base, so the widget needs no fill of its own.
        fillBackground = false;
    } else if (qobject_cast<QPushButton*>(control)) {
        backRole = QPalette::Button;
        foreRole = QPalette::ButtonText;
        fillBackground = false;
    } else if (qobject_cast<QRadioButton*>(control)) {
        // The style draws the indicator's ring from the Window role: the
        // face is filled from Button, so that the ring may differ from it.
        backRole = QPalette::Button;
    }
    control->setBackgroundRole(QPalette::ColorRole(backRole));
    control->setForegroundRole(QPalette::ColorRole(foreRole));
    if (look.back) {
        setRoleColor(control, backRole, *look.back);
        control->setAutoFillBackground(fillBackground);
    }
    if (look.fore)
        setRoleColor(control, foreRole, *look.fore);
    // Only a given face colour changes the ring; it goes to the Window role, leaving the Button
    // role set above alone.
    if (qobject_cast<QRadioButton*>(control) && look.back)
        setIndicatorRing(control, designColor(*look.back));
}

} // namespace ui
