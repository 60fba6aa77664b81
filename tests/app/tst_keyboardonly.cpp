// The whole program from the keyboard alone: the toolbar reached as a menu
// bar is, and by its buttons' own keys, and the calculators one after
// another as multiple-document windows go.

#include "support/TestSupport.h"

#include "ui/Form.h"
#include "ui/ProgramEnd.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using testsupport::Program;
using testsupport::settle;

namespace {

// How the user gets to a toolbar button.
enum class Way { F10ArrowsEnter, F10ArrowsSpace, AltAloneArrowsEnter, KeypadEnter, Shortcut };

// Null when no widget of the application holds the keyboard focus, so a caller that goes on to use
// the result checks it or relies on an earlier comparison.
QWidget* focused()
{
    return QApplication::focusWidget();
}

// A key as the user types it: to whatever has the focus.
void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Without a focus widget the key goes to the active window, so it can still reach a handler
    // there.
    QWidget* target = focused() ? focused() : QApplication::activeWindow();
    // A failed QVERIFY records the failure and returns from this helper only; the calling test
    // goes on to its next line.
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

// Alt pressed and released with nothing between.
void altAlone()
{
    QWidget* target = focused();
    QVERIFY(target);
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    // The focus is looked up a second time because handling the press may have moved it. The
    // release carries no modifier, since Alt is up by then.
    QTest::keyRelease(focused(), Qt::Key_Alt, Qt::NoModifier);
}

// Buttons are counted from 1, so button 3 is actions().at(2), and 0 is out of range. The cast is
// unchecked and rests on QToolBar making a QToolButton for a plain action.
QToolButton* toolButton(MDIForm1& main, int index)
{
    return static_cast<QToolButton*>(main.Toolbar1->widgetForAction(main.Toolbar1->actions().at(index - 1)));
}

} // namespace

// Lets Way be stored in the test data table. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Way)

class KeyboardOnlyTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); }
    void toolbarButtons_data();
    void toolbarButtons();
    void escapeGoesBackWhereTheFocusWas_data();
    void escapeGoesBackWhereTheFocusWas();
    void arrowsWrapAndTabLeavesTheToolbar();
    void altWithALetterIsAnAccessKey();
    void altWithALetterIsNoAltAloneWhenItArrivesLate_data();
    void altWithALetterIsNoAltAloneWhenItArrivesLate();
    void nextAndPreviousCalculator_data();
    void nextAndPreviousCalculator();
};

void KeyboardOnlyTest::toolbarButtons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("narrow");
    const char* names[] = {"Factorization", "List", "Count", "About", "Exit"};
    for (int index = 1; index <= 5; ++index) {
        auto row = [&](const char* way, Way value) {
            QTest::addRow("%s, %s", names[index - 1], way) << index << value << false;
        };
        row("F10, arrows, Enter", Way::F10ArrowsEnter);
        row("F10, arrows, Space", Way::F10ArrowsSpace);
        row("Alt alone, arrows, Enter", Way::AltAloneArrowsEnter);
        row("F10, arrows, keypad Enter", Way::KeypadEnter);
        row("its shortcut", Way::Shortcut);
        // The main window so narrow that the last buttons stand behind the
        // toolbar's overflow arrow.
        QTest::addRow("%s, its shortcut, narrow window", names[index - 1]) << index << Way::Shortcut << true;
        QTest::addRow("%s, F10, arrows, Enter, narrow window", names[index - 1])
            << index << Way::F10ArrowsEnter << true;
    }
}

void KeyboardOnlyTest::toolbarButtons()
{
    QFETCH(int, index);
    QFETCH(Way, way);
    QFETCH(bool, narrow);
    Program program;
    MDIForm1& main = program.main();
    const QPointer<frmPrimeFactorization> f = program.factorization();
    QCOMPARE(focused(), f->Text1);
    const int toolbarHeight = main.Toolbar1->height();
    if (narrow) {
        main.showNormal();
        main.resize(toolButton(main, 1)->sizeHint().width() * 2, main.height());
        QTRY_VERIFY(!toolButton(main, 4)->isVisible());
        QVERIFY(!toolButton(main, 5)->isVisible());
        QTRY_COMPARE(focused(), f->Text1);
    }

    if (way == Way::Shortcut) {
        const QKeySequence key = toolButton(main, index)->shortcut();
        QVERIFY(!key.isEmpty());
        QTest::keySequence(focused(), key);
        // The button shows itself pressed before it acts.
        QTRY_VERIFY(index == 5 ? ui::programEnding() : focused() != f->Text1 || index == 1);
    } else {
        if (way == Way::AltAloneArrowsEnter)
            altAlone();
        else
            type(Qt::Key_F10);
        QCOMPARE(focused(), toolButton(main, 1));
        for (int step = 1; step < index; ++step)
            type(Qt::Key_Right);
        QCOMPARE(focused(), toolButton(main, index));
        QVERIFY(toolButton(main, index)->isVisible());
        switch (way) {
        case Way::F10ArrowsSpace: type(Qt::Key_Space); break;
        case Way::KeypadEnter: type(Qt::Key_Enter, Qt::KeypadModifier); break;
        default: type(Qt::Key_Return); break;
        }
    }

    // Unfolded for the keyboard, the toolbar folds again once it is left.
    if (narrow && index < 5) {
        QTRY_COMPARE(main.Toolbar1->height(), toolbarHeight);
        QVERIFY(!toolButton(main, 5)->isVisible());
    }
    // Nothing was typed into the entry on the way (Exit may have taken it).
    if (f)
        QCOMPARE(f->Text1->text(), QString());
    switch (index) {
    case 1:
        QCOMPARE(main.mdiArea->activeSubWindow(), f->outerWindow());
        QCOMPARE(focused(), f->Text1);
        break;
    case 2:
        QVERIFY(main.primeList && main.primeList->isLoaded());
        QCOMPARE(main.mdiArea->activeSubWindow(), main.primeList->outerWindow());
        QCOMPARE(focused(), main.primeList->txtFocus);
        break;
    case 3:
        QVERIFY(main.primeCount && main.primeCount->isLoaded());
        QCOMPARE(main.mdiArea->activeSubWindow(), main.primeCount->outerWindow());
        QCOMPARE(focused(), main.primeCount->Text1);
        break;
    case 4: {
        QTRY_VERIFY(main.about && main.about->isVisible());
        QTRY_COMPARE(focused(), main.about->cmdOK);
        // Closed by Enter, the focus is back in the entry it left.
        type(Qt::Key_Return);
        QVERIFY(!main.about->isLoaded());
        QApplication::setActiveWindow(&main);
        QCOMPARE(focused(), f->Text1);
        break;
    }
    case 5: QVERIFY(ui::programEnding()); break;
    }
    settle();
}

void KeyboardOnlyTest::escapeGoesBackWhereTheFocusWas_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Esc") << Qt::Key_Escape;
    QTest::newRow("F10 again") << Qt::Key_F10;
    QTest::newRow("Tab") << Qt::Key_Tab;
    // This row is not sent as a plain click of the key; the test sees Key_Alt and plays altAlone()
    // instead.
    QTest::newRow("Alt alone") << Qt::Key_Alt;
}

void KeyboardOnlyTest::escapeGoesBackWhereTheFocusWas()
{
    QFETCH(Qt::Key, key);
    Program program;
    MDIForm1& main = program.main();
    program.pressToolbarButton(ToolbarButton::Count);
    frmPrimeCount* count = main.primeCount;
    QTest::keyClicks(count->Text1, QStringLiteral("12"));
    type(Qt::Key_Tab);
    QCOMPARE(focused(), count->Text2);
    type(Qt::Key_F10);
    type(Qt::Key_Right);
    QCOMPARE(focused(), toolButton(main, 2));
    if (key == Qt::Key_Alt)
        altAlone();
    else
        type(key);
    QCOMPARE(focused(), count->Text2);
    // The window is as it was: digits go on into the entry.
    QTest::keyClicks(focused(), QStringLiteral("34"));
    QCOMPARE(count->Text1->text(), QStringLiteral("12"));
    QCOMPARE(count->Text2->text(), QStringLiteral("34"));
    QVERIFY(!main.primeList);
}

void KeyboardOnlyTest::arrowsWrapAndTabLeavesTheToolbar()
{
    Program program;
    MDIForm1& main = program.main();
    type(Qt::Key_F10);
    type(Qt::Key_Left);
    QCOMPARE(focused(), toolButton(main, 5));
    type(Qt::Key_Right);
    QCOMPARE(focused(), toolButton(main, 1));
    type(Qt::Key_End);
    QCOMPARE(focused(), toolButton(main, 5));
    type(Qt::Key_Home);
    QCOMPARE(focused(), toolButton(main, 1));
    // The calculators' tab orders never pass through the toolbar.
    type(Qt::Key_Escape);
    frmPrimeFactorization* f = program.factorization();
    for (int i = 0; i < 6; ++i) {
        type(Qt::Key_Tab);
        // Also fails if the focus is lost altogether, since isAncestorOf() is false for null.
        QVERIFY(f->isAncestorOf(focused()));
    }
}

// With a screen reader listening, the toolkit delivers Alt only once the
// reader has answered for it, while Alt with a letter has acted as an
// access key at once: Alt arrives after the letter it was pressed with.
// The times the keys were pressed decide, not their order of arrival.
void KeyboardOnlyTest::altWithALetterIsNoAltAloneWhenItArrivesLate_data()
{
    QTest::addColumn<bool>("letterBetween");
    QTest::newRow("Alt alone") << false;
    QTest::newRow("Alt and a letter, Alt arriving last") << true;
}

void KeyboardOnlyTest::altWithALetterIsNoAltAloneWhenItArrivesLate()
{
    QFETCH(bool, letterBetween);
    Program program;
    MDIForm1& main = program.main();
    QWidget* entry = program.factorization()->Text1;
    QCOMPARE(focused(), entry);
    const auto send = [](QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint64 at) {
        QKeyEvent event(type, key, modifiers);
        event.setTimestamp(at);
        QApplication::sendEvent(target, &event);
    };
    if (letterBetween) // the letter's shortcut, at 110 ms, acts first
        send(entry, QEvent::ShortcutOverride, Qt::Key_L, Qt::AltModifier, 110);
    send(entry, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 100);
    send(entry, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, 150);
    QCOMPARE(focused(), letterBetween ? entry : static_cast<QWidget*>(toolButton(main, 1)));
}

void KeyboardOnlyTest::altWithALetterIsAnAccessKey()
{
    Program program;
    frmPrimeFactorization* f = program.factorization();
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    // Alt, then the letter of "&Perform", then Alt's release: the button's
    // access key, not the toolbar.
    QTest::keyPress(focused(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(focused(), Qt::Key_P, Qt::AltModifier);
    QTest::keyRelease(focused(), Qt::Key_Alt, Qt::NoModifier);
    QVERIFY(!qobject_cast<QToolButton*>(focused()));
    QVERIFY(f->isAncestorOf(focused()));
    // A filled result shows that the access key really pressed the button and did not merely move
    // the focus to it.
    QTRY_VERIFY(!f->lblResult->caption().isEmpty());
}

void KeyboardOnlyTest::nextAndPreviousCalculator_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("step");
    QTest::newRow("Ctrl+Tab") << (Qt::CTRL | Qt::Key_Tab) << 1;
    QTest::newRow("Ctrl+F6") << (Qt::CTRL | Qt::Key_F6) << 1;
    // Qt reports Tab with Shift held as Key_Backtab, so the row sends that key and not Key_Tab.
    QTest::newRow("Ctrl+Shift+Tab") << (Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab) << -1;
    QTest::newRow("Ctrl+Shift+F6") << (Qt::CTRL | Qt::SHIFT | Qt::Key_F6) << -1;
}

void KeyboardOnlyTest::nextAndPreviousCalculator()
{
    QFETCH(QKeyCombination, key);
    QFETCH(int, step);
    Program program;
    MDIForm1& main = program.main();
    program.pressToolbarButton(ToolbarButton::List);
    program.pressToolbarButton(ToolbarButton::Count);
    const QList<ui::Form*> windows{program.factorization(), main.primeList, main.primeCount};
    // Each window's focus where its user left it.
    QTest::keyClicks(main.primeCount->Text1, QStringLiteral("7"));
    type(Qt::Key_Tab);
    int at = 2;
    for (int round = 0; round < 4; ++round) {
        QTest::keyClick(focused(), key.key(), key.keyboardModifiers());
        at = (at + step + 3) % 3;
        QCOMPARE(main.mdiArea->activeSubWindow(), windows.at(at)->outerWindow());
        QVERIFY(windows.at(at)->isAncestorOf(focused()));
    }
    QCOMPARE(main.primeCount->Text1->text(), QStringLiteral("7"));
    // Quit closes one; the keys go round those left.
    main.primeList->Unload();
    settle();
    QTest::keyClick(focused(), key.key(), key.keyboardModifiers());
    QTest::keyClick(focused(), key.key(), key.keyboardModifiers());
    QVERIFY(program.factorization()->isAncestorOf(focused()) || main.primeCount->isAncestorOf(focused()));
}

QTEST_MAIN(KeyboardOnlyTest)
#include "tst_keyboardonly.moc"
