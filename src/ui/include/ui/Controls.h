#pragma once

// The controls every window is built from, and the one helper that places
// a control from its design row; a window includes this header for all of
// them. Labels hand their caption to the screen lazily, when events run or
// flushCaptions does; everything else acts at once.

#include "ui/CommandButton.h"
#include "ui/Design.h"
#include "ui/Frame.h"
#include "ui/Graphics.h"
#include "ui/Label.h"
#include "ui/Look.h"
#include "ui/OptionButton.h"
#include "ui/OptionGroup.h"
#include "ui/TextBox.h"

#include <QString>

#include <type_traits>

namespace ui {

// What a screen reader calls a control, where the window names it rather
// than leaving that to the toolkit: an entry or a result has no caption,
// an arrow's says little.
struct Spoken {
    QString accessibleName;
};

// Creates a control of type C from its design row.
template <class C>
C* place(QWidget* parent, const char* name, const Twips& rect, const QString& caption, const Look& look,
         const Spoken& spoken = {})
{
    auto* control = new C(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(toPixels(rect));
    applyLook(control, look);
    if (!spoken.accessibleName.isEmpty())
        control->setAccessibleName(spoken.accessibleName);
    if constexpr (std::is_same_v<C, Label>)
        control->setCaption(caption);
    else if constexpr (std::is_same_v<C, Frame>)
        control->setTitle(caption);
    else
        control->setText(caption);
    if constexpr (std::is_same_v<C, OptionButton>)
        joinContainerGroup(control);
    return control;
}

} // namespace ui
