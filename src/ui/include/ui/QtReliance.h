#pragma once

// What the program leans on in Qt beyond its documented behaviour, each
// named once, here. Every one was written for Qt 6.4 and checked there;
// built against another Qt, each is off and the program falls back to the
// toolkit's plain behaviour, until someone checks it again and widens
// `WrittenFor`. tests/ui/tst_qtreliance.cpp checks each premise that a
// headless test can see, and fails when Qt changes it; the end-to-end
// tests check the rest (named at each).

#include <QtGlobal>

class QAction;
class QEvent;
class QObject;
class QString;
class QToolBar;
class QToolButton;
class QWidget;

namespace ui::qtReliance {

// The Qt these were written for and checked on.
constexpr bool WrittenFor = QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0);

// A toolbar's overflow arrow: a child tool button its layout names
// "qt_toolbar_ext_button". Null where there is none.
QToolButton* toolbarExtension(const QToolBar* toolbar);

// Whether `window` is the toolkit's one tool-tip window, a QTipLabel,
// which it shows in the desktop's colours.
bool isToolTipWindow(const QWidget* window);

// Whether `event` to `receiver` is a screen reader's call: Qt's AT-SPI
// bridge is a D-Bus virtual object of the main thread, and each call
// reaches it as a posted call. (e2e-orca: keys echoed at once during a
// count.)
bool isScreenReaderCall(const QObject* receiver, const QEvent* event);

// A line edit's standard context menu's Paste, known only by the
// toolkit's own translated text.
bool isPasteAction(const QAction* action);

// A child window's system-menu items, known only by Qt's own translated
// texts: which of them offer what a fixed window cannot do.
enum class SubWindowMenuItem { Other, Size, StayOnTop, Minimize };
SubWindowMenuItem subWindowMenuItem(const QString& text);

// Qt's AT-SPI bridge passes rectangles on in device-independent pixels, so
// the program's accessible views give theirs in the screen's. Once Qt
// scales them itself, they would be scaled twice. (e2e: every kind of
// control's place against the X server's windows at scale 1.5.)
constexpr bool bridgePassesUnscaledRects = WrittenFor;

// Qt's line edit reports each run of text attributes from an offset to
// itself, which Orca joins up to the character before.
constexpr bool lineEditRunsAreEmpty = WrittenFor;

// An accessibility factory may ask for the toolkit's own view of a widget
// and return a wrapper round it: the wrapper takes the view's place in the
// toolkit's cache, and the view lives on inside it.
constexpr bool factoryMayWrapToolkitView = WrittenFor;

// On X11, Qt writes a window's motif hints when it creates the native
// window and not again, so hints rewritten after that stand. (e2e: About's
// X hints and what Openbox and the bare server offer.)
constexpr bool motifHintsWrittenOnce = WrittenFor;

// Where a Wayland compositor leaves frames to the client, Qt draws them
// with minimize and maximize buttons whatever the window asks for. (e2e-mutter,
// tst_wayland under weston.)
constexpr bool waylandFramesShowEveryButton = WrittenFor;

// Qt asks a Wayland compositor to activate a window with the serial of the
// last input event, for a click its release, which mutter refuses.
// (e2e-mutter: About back from minimized by its toolbar button.)
constexpr bool waylandActivationMayBeRefused = WrittenFor;

} // namespace ui::qtReliance
