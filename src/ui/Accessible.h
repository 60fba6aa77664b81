#pragma once

// What a screen reader is told of the program's labels: a result or status
// label is named by what it shows (its accessible name, else its caption
// without the access-key mark) and offers its text to read; a changed
// caption is announced once it reaches the screen, not once per write.

class QAccessibleInterface;
class QObject;
class QString;

namespace ui {

class Label;

// The toolkit asks this for an accessible view of each label.
QAccessibleInterface* accessibleLabel(const QString& className, QObject* object);

// Tells listening assistive technology that `label` now shows `now`.
void announceCaption(Label* label, const QString& before, const QString& now);

} // namespace ui
