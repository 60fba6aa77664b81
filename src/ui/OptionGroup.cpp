#include "ui/OptionGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QWidget>

#include <algorithm>

namespace ui {

void joinContainerGroup(QAbstractButton* button)
{
    // The toolkit's own exclusivity takes in the buttons of nested frames
    // too, so that choosing a window's option would clear a frame's: each
    // container gets a group of its own.
    QWidget* container = button->parentWidget();
    auto* group = container->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (!group)
        group = new QButtonGroup(container);
    group->addButton(button);
}

void updateTabStops(QAbstractButton* button)
{
    const QList<QAbstractButton*> buttons =
        button->group() ? button->group()->buttons() : QList<QAbstractButton*>{button};
    const bool anySelected =
        std::any_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isChecked(); });
    for (QAbstractButton* each : buttons) {
        const bool stop = !anySelected || each->isChecked();
        each->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

} // namespace ui
