// The keyboard in the real windows as a desktop user meets it: each
// window's tab order and access keys, entry boxes reached by Tab keep their
// text, a label's access key moves the focus on, Enter presses the focused
// command button and the keypad's Enter is Enter, and an option group is one
// tab stop whose selection the arrow keys move.

#include "support/ListingOracle.h"
#include "support/PrimeOracle.h"
#include "support/TestSupport.h"

#include "about/frmAbout.h"
#include "factor/frmPrimeFactorization.h"
#include "primecount/frmPrimeCount.h"
#include "primelist/frmPrimeList.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using testsupport::click;
using testsupport::expectedListing;
using testsupport::Program;
using testsupport::settle;
using testsupport::sievePrimes;

namespace {

// The key goes to whichever widget has the focus at the moment of the call, so consecutive presses
// follow the focus as it moves. The parameter is an int because the data rows carry their keys in
// int columns. A failing QVERIFY in here returns only from this helper: the test is marked failed,
// but its body runs on.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

// Presses Tab until `target` has the focus, at most a round through `form`.
void tabTo(QWidget* target)
{
    // Nothing is pressed when the target already has the focus. The bound of 16 ends the loop for
    // a control Tab cannot reach; the longest round listed in tabOrder_data has nine stops, so a
    // reachable one is met well before that.
    for (int i = 0; i < 16 && QApplication::focusWidget() != target; ++i)
        press(Qt::Key_Tab);
    // Tells the two ways out of the loop apart: the target reached, or the presses used up.
    QCOMPARE(QApplication::focusWidget(), target);
}

// The controls Tab visits from the focused one until it comes back.
QStringList tabRound(Qt::Key key)
{
    // The starting control is not noted at the beginning but when the focus comes back to it, so
    // it stands last in the result: from Text1 in the factorization window the round reads
    // cmdExit, cmdClear, cmdPerform, Text1. The expected lists in tabOrder_data are written the
    // same way.
    QStringList visited;
    QWidget* start = QApplication::focusWidget();
    // A round that never returns to its start stops after 20 keys; the list is then longer than
    // the expected one, and the comparison in the caller fails instead of the loop hanging.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        visited << QApplication::focusWidget()->objectName();
        if (QApplication::focusWidget() == start)
            break;
    }
    return visited;
}

// Renders the widget as it would be painted, without needing it on the screen. The pixmap is
// turned into a QImage because QImage compares by content, which the comparisons in labelAccessKey
// rely on.
QImage picture(QWidget* widget)
{
    return widget->grab().toImage();
}

// Brings the program to the state a row needs; returns the control a tab
// round starts from.
using Setup = std::function<QWidget*(Program&)>;
// What a row expects once its keys have been pressed.
using Check = std::function<void(Program&)>;

} // namespace

// Qt Test keeps a row's values by meta type, so both function types have to be declared before
// addColumn and QFETCH can use them. The macro specializes a Qt template and therefore has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Check)

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test function and, where a function has data,
    // around each of its rows. A function finds its rows through the slot of the same name ending
    // in _data.
    void init();
    void cleanup();

    void tabIntoTheFactorizationEntryAddsToIt();
    void tabIntoTheCountEntriesAddsToThem();
    void tabIntoTheListEntryAddsToIt();
    void labelAccessKey();
    void tabOrder_data();
    void tabOrder();
    void primeListAccessKeys();
    void primeCountAccessKeys();
    void accessKeysPressAtOnceAsAClick_data();
    void accessKeysPressAtOnceAsAClick();
    void everyTypedCodeMeetsTheFilter_data();
    void everyTypedCodeMeetsTheFilter();
    void shiftInsertPastesUnfiltered();
    void entryMenusPromiseNoRefusedKey_data();
    void entryMenusPromiseNoRefusedKey();
    void resultsCopiedByKeyboard_data();
    void resultsCopiedByKeyboard();
    void arrowKeysMoveTheSelection();
    void enterKeys_data();
    void enterKeys();
    void arrowKeyLeavesTheFocusToTheClick_data();
    void arrowKeyLeavesTheFocusToTheClick();

private:
    // The program under test, alive from init to cleanup. Windows, focus and typed text therefore
    // do not carry over from one row to the next.
    std::unique_ptr<Program> m_program;
};

void KeyboardTest::init()
{
    m_program = std::make_unique<Program>();
}

void KeyboardTest::cleanup()
{
    // Destroys the program here rather than leaving it to the next init: there make_unique would
    // build the new program before the assignment destroyed the old one, and two would exist side
    // by side.
    m_program.reset();
}

// Runs 12, comes back to the entry by Tab and types a 3. The entry has to read 123, which shows
// that Tab neither selected the old text nor moved the cursor away from its end.
void KeyboardTest::tabIntoTheFactorizationEntryAddsToIt()
{
    frmPrimeFactorization* f = m_program->factorization();
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(f->lblResult->text(), QStringLiteral("2 ^ 2  ,  3 ^ 1"));
    // The run has left the focus outside the entry, on Clear, so the entry is reached again by a
    // real Tab and not by setFocus.
    tabTo(f->Text1);
    // A line edit by default selects its whole text when Tab brings the focus; the 3 typed below
    // would then replace 12 instead of following it.
    QVERIFY(!f->Text1->hasSelectedText());
    // Position 2 is the end of "12".
    QCOMPARE(f->Text1->cursorPosition(), 2);
    QTest::keyClicks(f->Text1, QStringLiteral("3"));
    QCOMPARE(f->Text1->text(), QStringLiteral("123"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    // 123 is 3 times 41. The text is compared with its exact spacing, which is narrower around the
    // comma here than in the result for 12.
    QCOMPARE(f->lblResult->text(), QStringLiteral("3 ^ 1 , 41 ^ 1"));
}

// Fills the two entries in turns, going forward with Tab and back with Shift+Tab, so that each of
// them is entered again while it already holds text: 12 then 3 gives 123, and 5 then 6 gives 56.
void KeyboardTest::tabIntoTheCountEntriesAddsToThem()
{
    m_program->pressToolbarButton(ToolbarButton::Count);
    frmPrimeCount* w = m_program->main().primeCount;
    QTest::keyClicks(w->Text1, QStringLiteral("12"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->Text2);
    QTest::keyClicks(w->Text2, QStringLiteral("5"));
    // Shift+Tab reaches a widget as Key_Backtab with the Shift modifier still set, so both are
    // sent.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    QTest::keyClicks(w->Text1, QStringLiteral("3"));
    press(Qt::Key_Tab);
    QTest::keyClicks(w->Text2, QStringLiteral("6"));
    QCOMPARE(w->Text1->text(), QStringLiteral("123"));
    QCOMPARE(w->Text2->text(), QStringLiteral("56"));
}

void KeyboardTest::tabIntoTheListEntryAddsToIt()
{
    m_program->pressToolbarButton(ToolbarButton::List);
    frmPrimeList* w = m_program->main().primeList;
    // The entry is not on view when the window opens; this button shows it and gives it the focus.
    click(w->cmdClear);
    QCOMPARE(QApplication::focusWidget(), w->txtEnter);
    QTest::keyClicks(w->txtEnter, QStringLiteral("12"));
    press(Qt::Key_Tab);
    // Makes sure the Tab really left the entry. Otherwise the way back would prove nothing about
    // entering it again.
    QVERIFY(QApplication::focusWidget() != w->txtEnter);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w->txtEnter);
    QTest::keyClicks(w->txtEnter, QStringLiteral("3"));
    QCOMPARE(w->txtEnter->text(), QStringLiteral("123"));
}

// "&Enter" shows "Enter" with its access key marked, as the toolkit marks
// a buddy label's; Alt+E moves the focus to the control after the label in
// the tab order that can take it, round to the window's first.
void KeyboardTest::labelAccessKey()
{
    m_program->pressToolbarButton(ToolbarButton::List);
    frmPrimeList* w = m_program->main().primeList;
    // Before the entry is shown the label carries another caption without a marked letter, so
    // Alt+E has to leave the focus where it is.
    QTest::keyClick(w->txtFocus, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w->txtFocus); // "Lower Endpoint" has no access key

    click(w->cmdClear);
    QCOMPARE(w->lblInput->caption(), QStringLiteral("&Enter"));
    // The caption is compared at once, the label's own text only after this call.
    ui::flushCaptions();
    QCOMPARE(w->lblInput->text(), QStringLiteral("&Enter"));

    // Builds a plain QLabel that matches lblInput in place, font, colours, alignment, wrapping and
    // background, so that a difference between the pictures can come only from how the ampersand
    // is drawn.
    auto reference = [&](bool marked) {
        auto* label = new QLabel(QStringLiteral("&Enter"), w);
        label->setGeometry(w->lblInput->geometry());
        label->setFont(w->lblInput->font());
        label->setPalette(w->lblInput->palette());
        label->setAlignment(w->lblInput->alignment());
        label->setWordWrap(w->lblInput->wordWrap());
        label->setAutoFillBackground(w->lblInput->autoFillBackground());
        // The buddy makes the difference: with one, QLabel takes the ampersand as marking the
        // access key; without one, it paints the ampersand as a character.
        if (marked)
            label->setBuddy(w->txtEnter);
        return label;
    };
    // The labels are children of the window and owned by these pointers as well. That works
    // because deleting a child first takes it out of its parent's list, so it is not deleted a
    // second time.
    std::unique_ptr<QLabel> marked(reference(true));
    std::unique_ptr<QLabel> literal(reference(false));
    QCOMPARE(picture(w->lblInput), picture(marked.get()));
    // The counterpart of the comparison above: it shows that the two ways of drawing the caption
    // give different pictures at all, without which the match would mean nothing.
    QVERIFY(picture(w->lblInput) != picture(literal.get()));
    // The marked label has an Alt+E of its own that leads to txtEnter. Both references are gone
    // before the key is pressed below, so only lblInput is left to answer it.
    marked.reset();
    literal.reset();

    QCOMPARE(QApplication::focusWidget(), w->txtEnter);
    QTest::keyClick(w->txtEnter, Qt::Key_E, Qt::AltModifier);
    // The focus goes to txtFocus and not to cmdExit, which is where Tab leads from txtEnter. The
    // label's own place in the order counts, not that of the control that had the focus.
    QCOMPARE(QApplication::focusWidget(), w->txtFocus);
}

// Each row pairs a setup, which brings a window into some state and returns the control to start
// from, with the stops Tab is to make from there, the start itself last.
void KeyboardTest::tabOrder_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("forward");

    // The lambdas are wrapped in Setup by hand because the stream operator takes the type of what
    // it is given, and that has to be the type of the column.
    QTest::newRow("factorization") << Setup([](Program& p) -> QWidget* { return p.factorization()->Text1; })
                                   << QStringList{"cmdExit", "cmdClear", "cmdPerform", "Text1"};
    // The run with Return disables cmdPerform, so it drops out of the round and three stops remain
    // of four.
    QTest::newRow("factorization after a run, Perform disabled") << Setup([](Program& p) -> QWidget* {
        frmPrimeFactorization* f = p.factorization();
        QTest::keyClicks(f->Text1, QStringLiteral("12"));
        QTest::keyClick(f->Text1, Qt::Key_Return);
        return f->cmdClear;
    }) << QStringList{"Text1", "cmdExit", "cmdClear"};

    // Option2 and optDisFalse stand for their whole groups here: they are the buttons selected
    // when the window opens.
    QTest::newRow("prime list") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::List);
        return p.main().primeList->txtFocus;
    }) << QStringList{"cmdList", "cmdNext", "cmdPrevious", "cmdClear", "Option2", "cmdExit", "optDisFalse", "txtFocus"};
    // With the entry on view the round grows from eight stops to nine, and txtEnter comes between
    // Option2 and cmdExit.
    QTest::newRow("prime list entering, the entry between the widths and Quit") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::List);
        click(p.main().primeList->cmdClear);
        return p.main().primeList->txtEnter;
    }) << QStringList{"cmdExit",     "optDisFalse", "txtFocus", "cmdList", "cmdNext",
                      "cmdPrevious", "cmdClear",    "Option2",  "txtEnter"};
    // Selecting another button changes the name of a group's stop but not its place: Option3
    // stands where Option2 stood, and optDisjoined where optDisFalse did.
    QTest::newRow("prime list, 999 and T selected") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::List);
        click(p.main().primeList->Option3);
        click(p.main().primeList->optDisjoined);
        return p.main().primeList->txtFocus;
    }) << QStringList{"cmdList", "cmdNext", "cmdPrevious",  "cmdClear",
                      "Option3", "cmdExit", "optDisjoined", "txtFocus"};

    QTest::newRow("prime count") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::Count);
        return p.main().primeCount->Text1;
    }) << QStringList{"Text2", "cmdPerform", "cmdClear", "cmdExit", "optPair", "Text1"};
    QTest::newRow("prime count, T selected") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::Count);
        click(p.main().primeCount->optDisjoined);
        return p.main().primeCount->Text1;
    }) << QStringList{"Text2", "cmdPerform", "cmdClear", "cmdExit", "optDisjoined", "Text1"};
    // A finished count disables both entries and cmdPerform, which leaves three stops. The round
    // starts at cmdClear because Text1 can no longer take the focus.
    QTest::newRow("prime count done, entries and Perform disabled") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::Count);
        frmPrimeCount* w = p.main().primeCount;
        QTest::keyClicks(w->Text1, QStringLiteral("1"));
        QTest::keyClicks(w->Text2, QStringLiteral("10"));
        click(w->cmdPerform);
        return w->cmdClear;
    }) << QStringList{"cmdExit", "optPair", "cmdClear"};
    // Unlike the finished count above, this answer leaves cmdPerform enabled, so it stays in the
    // round while both entries drop out.
    QTest::newRow("prime count answered for 1 and 1, entries disabled") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::Count);
        frmPrimeCount* w = p.main().primeCount;
        QTest::keyClicks(w->Text1, QStringLiteral("1"));
        QTest::keyClicks(w->Text2, QStringLiteral("1"));
        click(w->cmdPerform);
        return w->cmdPerform;
    }) << QStringList{"cmdClear", "cmdExit", "optPair", "cmdPerform"};
}

// Tab and Shift+Tab visit the window's controls in the order of its
// design, from the focused one round to it: an option group is one stop,
// its selected button, and a disabled or hidden control is passed over.
void KeyboardTest::tabOrder()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, forward);
    QWidget* start = setup(*m_program);
    QVERIFY(start);
    // A setup may leave the focus elsewhere, for instance on an option it clicked, so the start is
    // focused explicitly where needed.
    if (QApplication::focusWidget() != start)
        start->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    QCOMPARE(tabRound(Qt::Key_Tab), forward);
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    // Turns the forward round into the one Shift+Tab makes. For Text2, cmdPerform, cmdClear,
    // cmdExit, optPair, Text1 the reversed list begins with Text1, the start. Taking it off the
    // front and adding it at the end gives optPair, cmdExit, cmdClear, cmdPerform, Text2, Text1.
    backward = backward.mid(1) << forward.last();
    // The forward round ended on the start, so the backward one sets out from the same control.
    QCOMPARE(tabRound(Qt::Key_Backtab), backward);
}

// Alt and a caption's marked letter press that button of the window in
// front, though the factorization window behind it has buttons with the
// same letters; a letter no caption marks does nothing.
void KeyboardTest::primeListAccessKeys()
{
    frmPrimeFactorization* f = m_program->factorization();
    // The text serves as a marker: a key that reached the window behind could clear it, run it or
    // close the window, and the checks at the end would show it.
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    m_program->pressToolbarButton(ToolbarButton::List);
    frmPrimeList* w = m_program->main().primeList;
    // The first access key is sent to the focused widget, so the test waits until the focus is in
    // the new window.
    QTRY_COMPARE(QApplication::focusWidget(), w->txtFocus);

    press(Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(w->lblResult->text(), expectedListing(sievePrimes(1, 100), false).result);

    press(Qt::Key_C, Qt::AltModifier); // Clear / Enter
    QTRY_VERIFY(w->txtEnter->isVisible());
    QCOMPARE(QApplication::focusWidget(), w->txtEnter);
    // The same button now carries another caption, and with it another access key: Alt+C opened
    // the entry, and Alt+O confirms it further down.
    QCOMPARE(w->cmdClear->text(), QStringLiteral("&OK"));
    QCOMPARE(w->lblResult->text(), QString());
    QTest::keyClicks(w->txtEnter, QStringLiteral("41"));

    // The entry's label moves the focus on, from anywhere in the window.
    tabTo(w->cmdExit);
    press(Qt::Key_E, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w->txtFocus);

    for (Qt::Key unmarked : {Qt::Key_T, Qt::Key_F, Qt::Key_D, Qt::Key_I})
        press(unmarked, Qt::AltModifier);
    QTest::qWait(200); // past the press animation a marked button would show
    QVERIFY(w->optDisFalse->isChecked());
    QVERIFY(w->Option2->isChecked());
    QVERIFY(w->txtEnter->isVisible());

    press(Qt::Key_O, Qt::AltModifier); // OK
    QTRY_VERIFY(!w->txtEnter->isVisible());
    QCOMPARE(w->lblLowerLimit->text(), QStringLiteral("41"));
    // The number entered becomes the lower limit, and with Option2 selected the interval is 99, so
    // the listing runs from 41 to 41 + 99 = 140.
    QCOMPARE(w->lblResult->text(), expectedListing(sievePrimes(41, 140), false).result);
    QCOMPARE(w->cmdClear->text(), QStringLiteral("&Clear / Enter"));

    // A QPointer turns null when its object is deleted. The wait below can thus accept both a
    // window that is closed but still exists and one that is already gone, without touching freed
    // memory.
    QPointer<frmPrimeList> window = w;
    press(Qt::Key_Q, Qt::AltModifier);
    QTRY_VERIFY(!window || !window->isLoaded());
    // None of it reached the factorization window.
    QVERIFY(f->isLoaded());
    QCOMPARE(f->Text1->text(), QStringLiteral("12"));
    QCOMPARE(f->lblResult->text(), QString());
}

// Takes the prime count window through its access keys, with text waiting in the factorization
// window behind it: unmarked letters first, then Perform, Cancel and Quit, each checked by its
// effect.
void KeyboardTest::primeCountAccessKeys()
{
    frmPrimeFactorization* f = m_program->factorization();
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    m_program->pressToolbarButton(ToolbarButton::Count);
    frmPrimeCount* w = m_program->main().primeCount;
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QTest::keyClicks(w->Text1, QStringLiteral("1"));
    // The digits are sent straight to Text2. Qt Test delivers them to the widget named, whichever
    // one has the focus.
    QTest::keyClicks(w->Text2, QStringLiteral("100"));

    // L is among the unmarked letters here although it presses a button in the prime list: access
    // keys belong to the captions of one window.
    for (Qt::Key unmarked : {Qt::Key_T, Qt::Key_F, Qt::Key_D, Qt::Key_L, Qt::Key_U})
        press(unmarked, Qt::AltModifier);
    QTest::qWait(200); // past the press animation a marked button would show
    QVERIFY(w->optPair->isChecked());
    QCOMPARE(w->Text1->text(), QStringLiteral("1"));
    QCOMPARE(w->Text2->text(), QStringLiteral("100"));

    press(Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(w->lblMessage->text(), QStringLiteral("Done"));
    // There are 25 primes from 1 to 100.
    QCOMPARE(w->lblPrimeCount->text(), QStringLiteral("25"));
    // The eight pairs are 3-5, 5-7, 11-13, 17-19, 29-31, 41-43, 59-61 and 71-73. The 5 is counted
    // in two of them, which is how pairs are counted while optPair is selected.
    QCOMPARE(w->lblPair->text(), QStringLiteral("8"));

    press(Qt::Key_C, Qt::AltModifier); // Cancel
    QTRY_COMPARE(w->lblPrimeCount->text(), QString());
    QCOMPARE(w->lblMessage->text(), QString());
    QVERIFY(w->Text1->isEnabled());
    // Cancel also hands the focus to the lower entry, and accessKeysPressAtOnceAsAClick relies on
    // that when it types straight after the key.
    QCOMPARE(QApplication::focusWidget(), w->Text1);

    QPointer<frmPrimeCount> window = w;
    press(Qt::Key_Q, Qt::AltModifier);
    QTRY_VERIFY(!window || !window->isLoaded());
    QVERIFY(f->isLoaded());
    QCOMPARE(f->Text1->text(), QStringLiteral("12"));
    QCOMPARE(f->lblResult->text(), QString());
}

// The arrow keys select the next button of the group, raising its Click.
// An access key presses its button before the next key is read, and leaves
// the focus where a click on the button leaves it: keys typed straight
// after it land where its handler put the focus.
void KeyboardTest::accessKeysPressAtOnceAsAClick_data()
{
    // A row names the window, what to type before the access key, the button whose key is pressed
    // and what to type after it, then the control that has to hold the focus and its text. An
    // empty last column means that no text is compared.
    QTest::addColumn<ToolbarButton>("window");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("entry");
    // The entry has to read 7. It would read 57 if the digit arrived before Cancel had emptied the
    // box.
    QTest::newRow("count: Cancel, then a digit") << ToolbarButton::Count << "5"
                                                 << "cmdClear"
                                                 << "7"
                                                 << "Text1"
                                                 << "7";
    // The box ends with 214749263 and not with the nine nines typed, so its handling of digits
    // shows in the result even when they follow directly on the access key.
    QTest::newRow("count: Cancel, then nine digits") << ToolbarButton::Count << "5"
                                                     << "cmdClear"
                                                     << "999999999"
                                                     << "Text1"
                                                     << "214749263";
    QTest::newRow("factorization: Clear after a result") << ToolbarButton::Factorization << "12\r"
                                                         << "cmdClear"
                                                         << "8"
                                                         << "Text1"
                                                         << "8";
    QTest::newRow("list: Clear / Enter, then digits") << ToolbarButton::List << ""
                                                      << "cmdClear"
                                                      << "101"
                                                      << "txtEnter"
                                                      << "101";
    // The letter c in the second column is a step of its own, carried out in the test: it opens
    // the entry and types 101, so that the access key under test is the one for OK.
    QTest::newRow("list: OK leaves the focus on its button") << ToolbarButton::List << "c"
                                                             << "cmdClear"
                                                             << ""
                                                             << "cmdClear"
                                                             << "";
}

void KeyboardTest::accessKeysPressAtOnceAsAClick()
{
    QFETCH(ToolbarButton, window);
    QFETCH(QString, before);
    QFETCH(QString, button);
    QFETCH(QString, typedAfter);
    QFETCH(QString, focus);
    QFETCH(QString, entry);
    // The factorization window needs no toolbar button; the tests find it open when the program
    // starts.
    if (window != ToolbarButton::Factorization)
        m_program->pressToolbarButton(window);
    ui::Form* form = m_program->form(window);
    QTRY_VERIFY(QApplication::focusWidget() && form->isAncestorOf(QApplication::focusWidget()));
    auto* pressed = form->findChild<QPushButton*>(button);
    // The key is worked out from the caption at each press, not once. The list's cmdClear reads
    // "&Clear / Enter" at first and "&OK" afterwards, so the same call sends Alt+C and later
    // Alt+O.
    const auto pressAccessKey = [&] {
        const QKeySequence key = QKeySequence::mnemonic(pressed->text());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key[0].key()), key[0].keyboardModifiers());
    };
    // Plays the row's preparation one character at a time: "12\r" types 1 and 2 into the entry and
    // then presses Return, which runs the factorization.
    for (QChar c : before) {
        if (c == u'\r')
            press(Qt::Key_Return);
        else if (c == u'c') // the list's Clear / Enter, then 101 typed: OK stands ready
            pressAccessKey(), QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("101"));
        else
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    pressAccessKey();
    // No event runs between the access key and what is typed after it.
    if (!typedAfter.isEmpty())
        QTest::keyClicks(QApplication::focusWidget(), typedAfter);
    // Compared at once and not with QTRY, since waiting would let a delayed press catch up and
    // hide that it came late.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // The cast holds because the line above has just matched the focused control's name, and the
    // rows that give a text name an entry there.
    if (!entry.isEmpty())
        QCOMPARE(static_cast<QLineEdit*>(QApplication::focusWidget())->text(), entry);
}

// Whatever a key or an input method types enters a box only through its
// key filter, one 16-bit code at a time: characters beyond the basic plane,
// format and private-use characters and full-width digits are turned away
// as any other non-digit, in every entry.
enum class Typing { Key, InputMethod };
Q_DECLARE_METATYPE(Typing)

void KeyboardTest::everyTypedCodeMeetsTheFilter_data()
{
    // The third column is what may remain of the text once the filter has seen it. The test
    // expects it between the 12 typed before and the 3 typed after.
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    // The character lies beyond the basic plane and so reaches the box as two 16-bit codes,
    // neither of which is a digit.
    QTest::newRow("an emoji") << Typing::Key << QString::fromUtf8("\xF0\x9F\x98\x80") << QString();
    QTest::newRow("zero-width space") << Typing::Key << QStringLiteral("\u200B") << QString();
    QTest::newRow("zero-width joiner") << Typing::Key << QStringLiteral("\u200D") << QString();
    QTest::newRow("right-to-left mark") << Typing::Key << QStringLiteral("\u200F") << QString();
    QTest::newRow("right-to-left override") << Typing::Key << QStringLiteral("\u202E") << QString();
    QTest::newRow("private use") << Typing::Key << QStringLiteral("\uE000") << QString();
    // Unicode counts this character as a decimal digit, so a filter built on a general digit test
    // would let it in; only the ordinary 0 to 9 may pass.
    QTest::newRow("full-width 5") << Typing::Key << QStringLiteral("\uFF15") << QString();
    // Shows that the filter works on single codes and not on the whole commit: the x is dropped
    // and the 5 stays.
    QTest::newRow("committed x5") << Typing::InputMethod << QStringLiteral("x5") << QStringLiteral("5");
    QTest::newRow("committed full-width 5") << Typing::InputMethod << QStringLiteral("\uFF15") << QString();
    // The literal is split before the 7 because a hexadecimal escape runs on as long as hex digits
    // follow, and \x80 would otherwise swallow it.
    QTest::newRow("committed emoji and 7") << Typing::InputMethod
                                           << QString::fromUtf8("\xF0\x9F\x98\x80"
                                                                "7")
                                           << QStringLiteral("7");
    QTest::newRow("committed digits") << Typing::InputMethod << QStringLiteral("45") << QStringLiteral("45");
}

void KeyboardTest::everyTypedCodeMeetsTheFilter()
{
    QFETCH(Typing, typing);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    MDIForm1& main = m_program->main();
    m_program->pressToolbarButton(ToolbarButton::List);
    // The list's entry has to be opened before it can be typed into.
    click(main.primeList->cmdClear);
    m_program->pressToolbarButton(ToolbarButton::Count);
    // All three calculators are open by now, so one row can go through the four entries in a
    // single program.
    const QList<QLineEdit*> entries{main.factorization->Text1, main.primeList->txtEnter, main.primeCount->Text1,
                                    main.primeCount->Text2};
    for (QLineEdit* entry : entries) {
        entry->setFocus();
        QTest::keyClicks(entry, QStringLiteral("12"));
        if (typing == Typing::Key) {
            // The whole text travels in one key event with no known key code, so the box has only
            // the text to judge it by.
            QTest::sendKeyEvent(QTest::Press, entry, Qt::Key_unknown, text, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, entry, Qt::Key_unknown, text, Qt::NoModifier);
        } else {
            // An input method first shows provisional text and commits it later. The provisional x
            // must not become part of the entry's text.
            QInputMethodEvent composing(QStringLiteral("x"), {});
            QCoreApplication::sendEvent(entry, &composing);
            QCOMPARE(entry->text(), QStringLiteral("12")); // nothing shown while composing
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(entry, &commit);
        }
        // The last digit shows that the box still takes input after a refusal and that its cursor
        // is still at the end: for "x5" the entry reads 1253.
        QTest::keyClicks(entry, QStringLiteral("3"));
        QCOMPARE(entry->text(), QStringLiteral("12") + kept + QStringLiteral("3"));
    }
}

// Shift+Insert types no character: it pastes, unfiltered as every paste.
void KeyboardTest::shiftInsertPastesUnfiltered()
{
    QLineEdit* entry = m_program->factorization()->Text1;
    // The space would be refused if it were typed. Its arrival in the entry shows that the paste
    // did not pass through the key filter: 1 followed by "4 5" reads "14 5".
    QApplication::clipboard()->setText(QStringLiteral("4 5"));
    QTest::keyClicks(entry, QStringLiteral("1"));
    QTest::keyClick(entry, Qt::Key_Insert, Qt::ShiftModifier);
    QTRY_COMPARE(entry->text(), QStringLiteral("14 5"));
}

// Every key a box's menu might name (Ctrl+Z, Ctrl+V, Ctrl+A…) types a
// control character there, which its key filter turns away: the menu
// offers its items without keys.
void KeyboardTest::entryMenusPromiseNoRefusedKey_data()
{
    QTest::addColumn<ToolbarButton>("window");
    QTest::addColumn<QString>("entry");
    QTest::newRow("factorization") << ToolbarButton::Factorization << "Text1";
    QTest::newRow("list") << ToolbarButton::List << "txtEnter";
    QTest::newRow("count, lower") << ToolbarButton::Count << "Text1";
    QTest::newRow("count, upper") << ToolbarButton::Count << "Text2";
}

// Opens the context menu of each entry as a right click would and looks through its items for any
// sign of a key.
void KeyboardTest::entryMenusPromiseNoRefusedKey()
{
    QFETCH(ToolbarButton, window);
    QFETCH(QString, entry);
    MDIForm1& main = m_program->main();
    if (window != ToolbarButton::Factorization)
        m_program->pressToolbarButton(window);
    QWidget* form = m_program->form(window);
    // In the list window the entry has to be brought up first, since a menu is asked for only on a
    // visible box.
    if (window == ToolbarButton::List)
        click(main.primeList->cmdClear);
    auto* box = form->findChild<QLineEdit*>(entry);
    QTRY_VERIFY(box->isVisible());
    QContextMenuEvent request(QContextMenuEvent::Mouse, box->rect().center(), box->mapToGlobal(box->rect().center()));
    QCoreApplication::sendEvent(box, &request);
    QMenu* menu = nullptr;
    // The assignment is part of the condition on purpose: it is tried again until a popup is open
    // and proves to be a menu, and the pointer is then ready for the checks below.
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QStringList items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        items << action->text();
        // QMenu shows whatever follows a tab in an item's text in its shortcut column, so a key
        // could be named there without the action having a shortcut. Both places are checked.
        QVERIFY2(!action->text().contains(u'\t'), qPrintable(action->text()));
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
    }
    // Guards against a menu without items, for which the loop above would pass with nothing
    // checked.
    QVERIFY2(items.contains(QStringLiteral("&Paste")), qPrintable(items.join(u' ')));
    // Closes the popup so that it does not keep the keyboard when the program is torn down.
    menu->close();
}

// Ctrl+Shift+C copies a calculator's results as lines of text, wherever
// the focus is in its window, an entry's key filter untouched.
void KeyboardTest::resultsCopiedByKeyboard_data()
{
    QTest::addColumn<ToolbarButton>("window");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("copied");
    // 360 is 8 times 9 times 5. This row and the next expect the same text from two places of the
    // focus.
    QTest::newRow("factorization, on Clear") << ToolbarButton::Factorization << "cmdClear"
                                             << "The prime factors of 360\n2 ^ 3  ,  3 ^ 2  ,  5 ^ 1";
    QTest::newRow("factorization, in the entry") << ToolbarButton::Factorization << "Text1"
                                                 << "The prime factors of 360\n2 ^ 3  ,  3 ^ 2  ,  5 ^ 1";
    // With Option1 the list covers 1 to 10. The bracket names the first and the last prime found,
    // 2 and 7, not the limits; the 5 belongs to both pairs.
    QTest::newRow("list") << ToolbarButton::List << "cmdList"
                          << "2    3    5    7\nPairs of Twin Primes:\n     (3, 5)     (5, 7)\n"
                             "Statistics                     [ 2   to   7 ]                     Count: 4"
                             "                     Number of Pairs: 2";
    QTest::newRow("count") << ToolbarButton::Count << "cmdClear"
                           << "Primes: 168\nPairs of Twin Primes: 35\nInterval from 1 to 1000";
    // An empty expectation means that nothing has been calculated, and the clipboard must then
    // keep what it held.
    QTest::newRow("nothing yet") << ToolbarButton::Count << "Text1"
                                 << "";
}

void KeyboardTest::resultsCopiedByKeyboard()
{
    QFETCH(ToolbarButton, window);
    QFETCH(QString, focus);
    QFETCH(QString, copied);
    MDIForm1& main = m_program->main();
    // A known text that has to survive when there is nothing to copy, and that also shows a copy
    // which failed to happen.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QWidget* form = nullptr;
    if (window == ToolbarButton::Factorization) {
        form = main.factorization;
        QTest::keyClicks(main.factorization->Text1, QStringLiteral("360"));
        press(Qt::Key_Return);
        // The entry's run disables Perform, so this marks the moment when the result is there.
        QTRY_VERIFY(!main.factorization->cmdPerform->isEnabled());
    } else if (window == ToolbarButton::List) {
        m_program->pressToolbarButton(ToolbarButton::List);
        form = main.primeList;
        click(main.primeList->Option1);
        click(main.primeList->cmdList);
    } else {
        m_program->pressToolbarButton(ToolbarButton::Count);
        form = main.primeCount;
        // The row that expects no copy leaves the window as it opened, without a count.
        if (!copied.isEmpty()) {
            QTest::keyClicks(main.primeCount->Text1, QStringLiteral("1"));
            QTest::keyClicks(main.primeCount->Text2, QStringLiteral("1000"));
            click(main.primeCount->cmdPerform);
            QTRY_COMPARE(main.primeCount->lblMessage->caption(), QStringLiteral("Done"));
        }
    }
    auto* target = form->findChild<QWidget*>(focus);
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // For the row without results the marker has to be untouched, not replaced by an empty text.
    QCOMPARE(QGuiApplication::clipboard()->text(), copied.isEmpty() ? QStringLiteral("before") : copied);
    if (window == ToolbarButton::Factorization) { // the filter saw no key: no "Input", the entry as it was
        QVERIFY(!main.factorization->lblInput->isVisible());
        QCOMPARE(main.factorization->Text1->text(), QStringLiteral("360"));
    }
}

// Moves through an option group of each window with the arrow keys and checks the selected button,
// the focus and what the button's Click did, such as the interval it sets.
void KeyboardTest::arrowKeysMoveTheSelection()
{
    m_program->pressToolbarButton(ToolbarButton::List);
    frmPrimeList* list = m_program->main().primeList;
    tabTo(list->Option2);
    press(Qt::Key_Right);
    QVERIFY(list->Option3->isChecked());
    QCOMPARE(QApplication::focusWidget(), list->Option3);
    QCOMPARE(list->Interval, 999);
    // Two steps back from Option3 pass Option2 and end on Option1, so the interval goes from 999
    // over 99 to 9.
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    QVERIFY(list->Option1->isChecked());
    QCOMPARE(list->Interval, 9);
    // The group's tab stop follows the selection.
    press(Qt::Key_Tab);
    // Leaving the group and coming back has to land on the button selected last, not on the
    // Option2 the window opened with.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), list->Option1);

    m_program->pressToolbarButton(ToolbarButton::Count);
    frmPrimeCount* count = m_program->main().primeCount;
    // The digit is there to be wiped: an empty entry afterwards shows that the option's Click ran.
    QTest::keyClicks(count->Text1, QStringLiteral("5"));
    tabTo(count->optPair);
    press(Qt::Key_Left);
    QVERIFY(count->optDisjoined->isChecked());
    QCOMPARE(count->Text1->text(), QString()); // its Click reset the window
}

void KeyboardTest::enterKeys_data()
{
    // A row consists of a setup that returns the control to press the key on, the key with its
    // modifiers as plain ints, and a check that runs right after the key.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Check>("check");

    // Each case twice: with Return, and with the keypad's Enter.
    auto row = [](const char* name, const Setup& setup, const Check& check) {
        QTest::addRow("%s, Return", name) << setup << int(Qt::Key_Return) << int(Qt::NoModifier) << check;
        // The keypad's key differs from Return in its code and also carries the keypad modifier,
        // so both are sent as a keyboard would send them.
        QTest::addRow("%s, keypad Enter", name) << setup << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << check;
    };
    // This lambda and the two after it are shared by the rows, which capture them by value. The
    // rows run only after this function has returned, when references to its locals would be
    // dangling.
    auto factorization = [](Program& p) {
        frmPrimeFactorization* f = p.factorization();
        QTest::keyClicks(f->Text1, QStringLiteral("12"));
        return f;
    };
    auto primeList = [](Program& p) {
        p.pressToolbarButton(ToolbarButton::List);
        return p.main().primeList.data();
    };
    auto primeCount = [](Program& p) {
        p.pressToolbarButton(ToolbarButton::Count);
        frmPrimeCount* w = p.main().primeCount;
        QTest::keyClicks(w->Text1, QStringLiteral("1"));
        press(Qt::Key_Tab);
        QTest::keyClicks(w->Text2, QStringLiteral("100"));
        return w;
    };
    // Looks twice: straight after the key the window must at least be unloaded, and once settle()
    // has run the main window's pointer to it must be null.
    const Check aboutClosed = [](Program& p) {
        QVERIFY(!p.main().about || !p.main().about->isLoaded());
        settle();
        QVERIFY(!p.main().about);
    };

    row(
        "About, OK",
        [](Program& p) -> QWidget* {
            p.pressToolbarButton(ToolbarButton::About);
            return p.main().about->cmdOK;
        },
        aboutClosed);
    // The window's default button takes Enter from wherever in it the key lands.
    row(
        "About, the window",
        [](Program& p) -> QWidget* {
            p.pressToolbarButton(ToolbarButton::About);
            return p.main().about;
        },
        aboutClosed);

    // After the run the focus is on Clear. If the same key went on to press it, the result would
    // be wiped, so the result still standing is the proof.
    row(
        "factorization entry runs, and the key presses no button after",
        [=](Program& p) -> QWidget* { return factorization(p)->Text1; },
        [](Program& p) {
            frmPrimeFactorization* f = p.factorization();
            QCOMPARE(f->lblResult->text(), QStringLiteral("2 ^ 2  ,  3 ^ 1"));
            QCOMPARE(QApplication::focusWidget(), f->cmdClear);
        });
    // The setup runs the factorization with its own Return, so that the key under test is the
    // second one and meets Clear with the focus on it.
    row(
        "factorization, Clear focused after a run",
        [=](Program& p) -> QWidget* {
            frmPrimeFactorization* f = factorization(p);
            QTest::keyClick(f->Text1, Qt::Key_Return);
            return f->cmdClear;
        },
        [](Program& p) {
            frmPrimeFactorization* f = p.factorization();
            QCOMPARE(f->Text1->text(), QString());
            QCOMPARE(f->lblResult->text(), QString());
            QVERIFY(f->cmdPerform->isEnabled());
            QCOMPARE(QApplication::focusWidget(), f->Text1);
        });
    row(
        "factorization, Perform focused", [=](Program& p) -> QWidget* { return factorization(p)->cmdPerform; },
        [](Program& p) { QCOMPARE(p.factorization()->lblResult->text(), QStringLiteral("2 ^ 2  ,  3 ^ 1")); });
    row(
        "factorization, Quit focused", [=](Program& p) -> QWidget* { return factorization(p)->cmdExit; },
        [](Program& p) {
            QVERIFY(!p.factorization() || !p.factorization()->isLoaded());
            settle();
            QVERIFY(!p.factorization());
        });

    // The window opens on 1 to 100, so Next leads to the following hundred, 101 to 200.
    row(
        "prime list, Next focused", [=](Program& p) -> QWidget* { return primeList(p)->cmdNext; },
        [](Program& p) {
            frmPrimeList* w = p.main().primeList;
            QCOMPARE(w->lblLowerLimit->text(), QStringLiteral("101"));
            QCOMPARE(w->lblResult->text(), expectedListing(sievePrimes(101, 200), false).result);
        });
    row(
        "prime list, Clear / Enter focused", [=](Program& p) -> QWidget* { return primeList(p)->cmdClear; },
        [](Program& p) {
            frmPrimeList* w = p.main().primeList;
            QVERIFY(w->txtEnter->isVisible());
            QCOMPARE(w->cmdClear->text(), QStringLiteral("&OK"));
            QCOMPARE(QApplication::focusWidget(), w->txtEnter);
        });
    // OK stands ready while the entry is open, and Enter must not trigger it: the entry would
    // close and the caption go back to "&Clear / Enter".
    row(
        "prime list entry discards the key and presses nothing",
        [=](Program& p) -> QWidget* {
            frmPrimeList* w = primeList(p);
            click(w->cmdClear);
            QTest::keyClicks(w->txtEnter, QStringLiteral("41"));
            return w->txtEnter;
        },
        [](Program& p) {
            frmPrimeList* w = p.main().primeList;
            QCOMPARE(w->txtEnter->text(), QStringLiteral("41"));
            QVERIFY(w->txtEnter->isVisible());
            QCOMPARE(w->cmdClear->text(), QStringLiteral("&OK"));
            QCOMPARE(w->lblResult->text(), QString());
            QCOMPARE(QApplication::focusWidget(), w->txtEnter);
        });

    // The same interval as in primeCountAccessKeys, 1 to 100, and so the same 25 primes and 8
    // pairs. The message is waited for before the numbers are read.
    row(
        "prime count, Perform focused", [=](Program& p) -> QWidget* { return primeCount(p)->cmdPerform; },
        [](Program& p) {
            frmPrimeCount* w = p.main().primeCount;
            QTRY_COMPARE(w->lblMessage->text(), QStringLiteral("Done"));
            QCOMPARE(w->lblPrimeCount->text(), QStringLiteral("25"));
            QCOMPARE(w->lblPair->text(), QStringLiteral("8"));
        });
    row(
        "prime count, Cancel focused", [=](Program& p) -> QWidget* { return primeCount(p)->cmdClear; },
        [](Program& p) {
            frmPrimeCount* w = p.main().primeCount;
            QCOMPARE(w->Text1->text(), QString());
            QCOMPARE(w->Text2->text(), QString());
            QCOMPARE(QApplication::focusWidget(), w->Text1);
        });
    // Text2 still enabled and the message still empty show that no count was started, since a
    // finished one disables the entries and shows "Done".
    row(
        "prime count entry discards the key and presses nothing",
        [=](Program& p) -> QWidget* { return primeCount(p)->Text2; },
        [](Program& p) {
            frmPrimeCount* w = p.main().primeCount;
            QCOMPARE(w->Text2->text(), QStringLiteral("100"));
            QVERIFY(w->Text2->isEnabled());
            QCOMPARE(w->lblMessage->text(), QString());
            QCOMPARE(w->lblPrimeCount->text(), QString());
            QCOMPARE(QApplication::focusWidget(), w->Text2);
        });
}

// Enter presses the command button that has the focus, as Space does, in a
// window without a default button as in one with; the keypad's Enter acts
// as Enter wherever Enter acts, and an entry's Enter stays the entry's.
void KeyboardTest::enterKeys()
{
    QFETCH(Setup, setup);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Check, check);
    QWidget* target = setup(*m_program);
    QVERIFY(target);
    // Keys are meant for the active window, and a window just opened may become active only after
    // some events have run.
    QTRY_VERIFY(target->isActiveWindow());
    // A target that takes no focus gets the key directly. The others are reached by Tab, as a user
    // would, which at the same time shows that they are in the tab order.
    if (target->focusPolicy() != Qt::NoFocus) {
        if (QApplication::focusWidget() != target)
            tabTo(target);
        QCOMPARE(QApplication::focusWidget(), target);
    }
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    check(*m_program);
}

// Each row gives the selected option to start from, the arrow key, the option it has to select and
// the control that has to hold the focus afterwards.
void KeyboardTest::arrowKeyLeavesTheFocusToTheClick_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("focused");

    // The count's options reset the window, which puts the focus in the
    // lower endpoint.
    QTest::newRow("prime count, F to T") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::Count);
        QTest::keyClicks(p.main().primeCount->Text1, QStringLiteral("5"));
        return p.main().primeCount->optPair;
    }) << int(Qt::Key_Left) << "optDisjoined"
                                         << "Text1";
    // Selecting optDisjoined resets the window as well, so the 5 is typed after that click; it is
    // the arrow key that has to wipe it.
    QTest::newRow("prime count, T to F") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::Count);
        click(p.main().primeCount->optDisjoined);
        QTest::keyClicks(p.main().primeCount->Text1, QStringLiteral("5"));
        return p.main().primeCount->optDisjoined;
    }) << int(Qt::Key_Right) << "optPair"
                                         << "Text1";
    // The list's options move no focus: it follows the selection.
    QTest::newRow("prime list, 99 to 999") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::List);
        return p.main().primeList->Option2;
    }) << int(Qt::Key_Right) << "Option3"
                                           << "Option3";
    QTest::newRow("prime list, F to T") << Setup([](Program& p) -> QWidget* {
        p.pressToolbarButton(ToolbarButton::List);
        return p.main().primeList->optDisFalse;
    }) << int(Qt::Key_Left) << "optDisjoined"
                                        << "optDisjoined";
}

// An arrow key selects the next option and moves the focus to it; the
// option's Click runs after that move, so that where the Click puts the
// focus stands, as after a mouse click, and digits typed next land there.
void KeyboardTest::arrowKeyLeavesTheFocusToTheClick()
{
    QFETCH(Setup, setup);
    QFETCH(int, key);
    QFETCH(QString, selected);
    QFETCH(QString, focused);
    QWidget* start = setup(*m_program);
    // Works only for the selected button of a group, since Tab passes over the others. Each row
    // therefore returns the option that is selected at that point.
    tabTo(start);
    press(key);
    QWidget* window = start->parentWidget();
    // The option may lie several levels deep, so the parents are climbed until the window itself
    // is found. Each row's option lies inside a ui::Form, which ends the climb. The search below
    // then covers the whole window.
    while (!qobject_cast<ui::Form*>(window))
        window = window->parentWidget();
    auto* option = window->findChild<QRadioButton*>(selected);
    QVERIFY(option);
    QVERIFY(option->isChecked());
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // Applies to the count rows, where the focus ends in Text1. The 5 typed by the setup is gone,
    // and a 7 typed now has to be the whole text. In the list rows the focus is on an option, and
    // this part is passed over.
    if (auto* entry = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        QCOMPARE(entry->text(), QString()); // the Click reset the window
        QTest::keyClicks(entry, QStringLiteral("7"));
        QCOMPARE(entry->text(), QStringLiteral("7"));
    }
}

// Supplies main with a QApplication, which the widgets need, and runs the test slots of the class.
// The moc file is included below it because a Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
