#pragma once

// What a screen reader is told of the program's labels and windows: a
// label is named by its accessible name, else by its caption without the
// access-key mark, and offers its text to read; a changed caption is
// announced once it reaches the screen, not once per write. A window of
// its own is a dialog.

class QAccessibleInterface;
class QObject;
class QString;

namespace ui {

// The toolkit asks this for an accessible view of each label and window.
QAccessibleInterface* accessibleControl(const QString& className, QObject* object);

// Once per program, before the first window: hands the toolkit the factory.
void installAccessibility();

} // namespace ui
