/*
 * Drives the factorization window with key presses and clicks and compares what its labels, box
 * and buttons then show. A new Program is built before a test and destroyed after it, so no window
 * state passes from one to the next. A run finishes inside the key press or click that starts it,
 * handling events at its yields on the way. Whatever has to happen in the middle of a run is
 * therefore handed to duringNextYield, duringYield or a zero timer before the run starts. The last
 * tests use this to close the window, or to run a whole prime count, while the factorization waits
 * further down the stack.
 */
#include "support/PrimeOracle.h"
#include "support/TestSupport.h"

#include "factor/frmPrimeFactorization.h"
#include "primecount/frmPrimeCount.h"
#include "ui/Form.h"
#include "ui/ServiceHooks.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtTest>

#include <memory>

using testsupport::click;
using testsupport::duringNextYield;
using testsupport::Program;
using testsupport::settle;

namespace {

const QString Reject = QStringLiteral("Input integers greater than 1.");
const QString LengthMessage = QStringLiteral("Maximum 9 digits.");

// Reads the box's background from its palette, the means by which the tests tell the ready state
// from the others.
QColor entryColor(const frmPrimeFactorization* f)
{
    return f->Text1->palette().color(QPalette::Base);
}

// Light goes with a window ready for an entry. Dark is expected during a run and after it, a
// rejected entry included.
const QColor Light(0xE0, 0xE0, 0xE0);
const QColor Dark(0xC0, 0xC0, 0xC0);

// How the window goes while a run is in progress; the last from inside a
// count that runs nested in the run's yield.
enum class Closing { Quit, CloseBox, MainWindowClosed, Exit, QuitInsideANestedCount };

} // namespace

// Lets the enum travel through a test data column, which stores its values as QVariant. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Closing)

class FactorizationTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadState();
    void factorizes_data();
    void factorizes();
    void rejects_data();
    void rejects();
    void emptyEntryOnlyTakesTheFocus();
    void keyFilterRefusesNonDigits_data();
    void keyFilterRefusesNonDigits();
    void nineDigitLimitAndItsMessage();
    void clearReturnsToReady();
    void accessKeysPressTheButtons();
    void clickIntoTheBoxClearsOnlyAfterARun();
    void tabDigitsAndEnterStartANewRun();
    void runningStateAndResultKeptUntilTheFirstTerm();
    void termsAppearAsTheyAreFound();
    void closingDuringARunEndsIt_data();
    void closingDuringARunEndsIt();
    void aCountRunsNestedInsideTheYield_data();
    void aCountRunsNestedInsideTheYield();

private:
    // Asks the program anew at each use, because a test may close the window and open another.
    // After a close the result can be null.
    frmPrimeFactorization* f() { return m_program->factorization(); }
    // Return starts the run and comes back only when the run is over, so callers may compare the
    // labels at once. Anything meant to happen during the run must be set up before this call.
    void enter(const QString& digits)
    {
        QTest::keyClicks(f()->Text1, digits);
        QTest::keyClick(f()->Text1, Qt::Key_Return);
    }
    // Takes the guarded pointer by reference, so the caller and the timer inside watch the same
    // pointer turn null if the window is destroyed.
    void quitInsideACount(const QPointer<frmPrimeFactorization>& running);
    // Held by pointer so that init() can build the program and cleanup() can end it around a
    // single test or data row.
    std::unique_ptr<Program> m_program;
};

void FactorizationTest::init()
{
    m_program = std::make_unique<Program>();
    QVERIFY(f());
    // Focus comes with the activation of the window, which needs events to be handled, so it is
    // waited for. Later focus checks would be unreliable without this.
    QTRY_VERIFY(f()->Text1->hasFocus());
}

// QtTest calls this after a failed test as well, so windows left open by a failure are gone before
// the next program is built.
void FactorizationTest::cleanup()
{
    m_program.reset();
}

// Pins the state other tests take as their starting point: empty light box, visible prompt,
// Perform enabled.
void FactorizationTest::loadState()
{
    QCOMPARE(f()->windowTitle(), QStringLiteral("Euclid"));
    QCOMPARE(f()->Text1->text(), QString());
    // Nine digits reach 999999999 at most, which fits a 32-bit integer (largest value 2147483647).
    QCOMPARE(f()->Text1->maxLength(), 9);
    QCOMPARE(entryColor(f()), Light);
    QVERIFY(f()->lblInput->isVisible());
    QCOMPARE(f()->lblInput->text(), QStringLiteral("Input  "));
    QCOMPARE(f()->lblTitle->text(), QStringLiteral("Prime Factorization"));
    QCOMPARE(f()->cmdPerform->text(), QStringLiteral("&Perform"));
    QCOMPARE(f()->cmdClear->text(), QStringLiteral("&Clear"));
    QCOMPARE(f()->cmdExit->text(), QStringLiteral("&Quit"));
    QVERIFY(f()->cmdPerform->isEnabled());
    QCOMPARE(f()->size(), QSize(429, 135));
    // Focus order: Text1, Quit, Clear, Perform.
    QCOMPARE(f()->Text1->nextInFocusChain(), f()->cmdExit);
    QCOMPARE(f()->cmdExit->nextInFocusChain(), f()->cmdClear);
    QCOMPARE(f()->cmdClear->nextInFocusChain(), f()->cmdPerform);
}

// The separators differ by how a prime is found. A prime up to the root of the entry is joined
// with two blanks on both sides of the comma, a last prime above the root with one. For 12 the
// root is about 3.46, so 3 gets the wide form; for 6 it is about 2.45, so 3 is the remaining
// cofactor and gets the narrow one.
void FactorizationTest::factorizes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("byPerform");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("display");

    // The entry is quoted as typed, so 0012 keeps its zeros, and the blank at the end is part of
    // the expected text.
    auto factors = [](const char* entry) { return QStringLiteral("The prime factors of %1 ").arg(entry); };
    QTest::newRow("2, no candidate tried") << "2" << false << "2 is a prime number."
                                           << "";
    QTest::newRow("3") << "3" << true << "3 is a prime number."
                       << "";
    QTest::newRow("4") << "4" << false << "2 ^ 2" << factors("4");
    QTest::newRow("6, cofactor appended") << "6" << true << "2 ^ 1 , 3 ^ 1" << factors("6");
    QTest::newRow("12, wide separator") << "12" << false << "2 ^ 2  ,  3 ^ 1" << factors("12");
    QTest::newRow("14") << "14" << false << "2 ^ 1 , 7 ^ 1" << factors("14");
    QTest::newRow("99") << "99" << true << "3 ^ 2 , 11 ^ 1" << factors("99");
    QTest::newRow("0012 as typed") << "0012" << false << "2 ^ 2  ,  3 ^ 1" << factors("0012");
    QTest::newRow("000000007") << "000000007" << false << "7 is a prime number."
                               << "";
    QTest::newRow("97") << "97" << false << "97 is a prime number."
                        << "";
    // Shows both separators in one result: 37 lies below the root of about 31623 and 333667 above
    // it.
    QTest::newRow("nine nines") << "999999999" << false << "3 ^ 4  ,  37 ^ 1 , 333667 ^ 1" << factors("999999999");
    // The highest power of two with nine digits; 2^30 is 1073741824 and has ten.
    QTest::newRow("2^29") << "536870912" << true << "2 ^ 29" << factors("536870912");
    // The product of the first nine primes. Multiplying by the next one, 29, would give ten
    // digits, so no entry can have more distinct primes and this is the largest number of terms.
    QTest::newRow("primes 2 to 23")
        << "223092870" << false
        << "2 ^ 1  ,  3 ^ 1  ,  5 ^ 1  ,  7 ^ 1  ,  11 ^ 1  ,  13 ^ 1  ,  17 ^ 1  ,  19 ^ 1  ,  23 ^ 1"
        << factors("223092870");
    QTest::newRow("largest nine-digit prime") << "999999937" << false << "999999937 is a prime number."
                                              << "";
    QTest::newRow("square of a prime") << "49" << false << "7 ^ 2" << factors("49");
    QTest::newRow("three squares") << "999950884" << false << "2 ^ 2  ,  97 ^ 2  ,  163 ^ 2" << factors("999950884");
    // The only prime factor equals the root itself, so a search that stopped one short of its
    // bound would call this number a prime.
    QTest::newRow("largest nine-digit prime square") << "999002449" << false << "31607 ^ 2" << factors("999002449");
}

// Starting by Return and by the Perform button must lead to the same end state, so the checks
// after the start are shared.
void FactorizationTest::factorizes()
{
    QFETCH(QString, entry);
    QFETCH(bool, byPerform);
    QFETCH(QString, result);
    QFETCH(QString, display);

    QTest::keyClicks(f()->Text1, entry);
    if (byPerform)
        click(f()->cmdPerform);
    else
        QTest::keyClick(f()->Text1, Qt::Key_Return);

    QCOMPARE(f()->lblResult->text(), result);
    // Empty for a prime, because the sentence saying so stands in lblResult; a composite number
    // has its heading here and its terms there.
    QCOMPARE(f()->lblDisplay->text(), display);
    QCOMPARE(f()->Text1->text(), entry);
    QVERIFY(f()->Text1->isEnabled());
    QCOMPARE(entryColor(f()), Dark);
    // Perform stays disabled after a run and Clear takes the focus. Tests that need a finished run
    // start from this state and reach the box with Tab.
    QVERIFY(!f()->cmdPerform->isEnabled());
    QVERIFY(f()->cmdClear->isEnabled());
    QVERIFY(f()->cmdClear->hasFocus());
    QVERIFY(!f()->lblInput->isVisible());
}

// Only digits can be typed, as the box's key filter refuses the rest. The entries with other
// characters therefore have to be pasted to reach the check made at the start of a run.
void FactorizationTest::rejects_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("pasted");

    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("01") << "01" << false;
    QTest::newRow("0000") << "0000" << false;
    QTest::newRow("pasted negative") << "-5" << true;
    QTest::newRow("pasted blank") << " 12" << true;
    // TextToLong would accept this text and round it to 12, and would read 1e3 as 1000. The window
    // still has to reject both, so a successful conversion is not enough to let an entry through.
    QTest::newRow("pasted fraction") << "12.5" << true;
    QTest::newRow("pasted exponent") << "1e3" << true;
    QTest::newRow("pasted letters") << "abc" << true;
}

void FactorizationTest::rejects()
{
    QFETCH(QString, entry);
    QFETCH(bool, pasted);

    if (pasted) {
        QApplication::clipboard()->setText(entry);
        f()->Text1->paste(); // what the box's context menu does
        // Makes sure the text really arrived in the box; otherwise an empty entry would be tested
        // in place of the bad one.
        QCOMPARE(f()->Text1->text(), entry);
    } else {
        QTest::keyClicks(f()->Text1, entry);
    }
    QTest::keyClick(f()->Text1, Qt::Key_Return);

    QCOMPARE(f()->lblDisplay->text(), Reject);
    QCOMPARE(f()->lblResult->text(), QString());
    QCOMPARE(entryColor(f()), Dark);
    QVERIFY(f()->Text1->isEnabled());
    QVERIFY(!f()->cmdPerform->isEnabled());
    QVERIFY(f()->cmdClear->hasFocus());
    QVERIFY(!f()->lblInput->isVisible());
}

void FactorizationTest::emptyEntryOnlyTakesTheFocus()
{
    // Puts the focus elsewhere first, so that finding it in the box afterwards shows that Perform
    // moved it there.
    f()->cmdExit->setFocus();
    click(f()->cmdPerform);
    QVERIFY(f()->Text1->hasFocus());
    QVERIFY(f()->cmdPerform->isEnabled());
    QVERIFY(f()->lblInput->isVisible());
    // The box stays light and the message empty: an empty entry is neither run nor rejected.
    QCOMPARE(entryColor(f()), Light);
    QCOMPARE(f()->lblDisplay->text(), QString());
}

// Key and modifiers are stored as int, which QVariant handles without a metatype declaration, and
// are turned back into Qt's types when the key is sent.
void FactorizationTest::keyFilterRefusesNonDigits_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier);
    QTest::newRow("blank") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("minus") << int(Qt::Key_Minus) << int(Qt::NoModifier);
    QTest::newRow("point") << int(Qt::Key_Period) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+V pastes nothing") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
}

void FactorizationTest::keyFilterRefusesNonDigits()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // Gives Ctrl+V something to paste. If the shortcut got through, the entry would no longer read
    // 12.
    QApplication::clipboard()->setText(QStringLiteral("5"));
    enter(QStringLiteral("12"));
    // Reach the box with the keyboard: from Clear, Perform is disabled.
    QTest::keyClick(f()->cmdClear, Qt::Key_Tab);
    QVERIFY(f()->Text1->hasFocus());
    // The finished run has hidden the prompt. Checking this first shows that the key sent below is
    // what brings it back.
    QVERIFY(!f()->lblInput->isVisible());

    QTest::keyClick(f()->Text1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f()->Text1->text(), QStringLiteral("12"));
    // Even a refused key makes the prompt visible again, while the entry and the heading of the
    // last run stay as they were.
    QVERIFY(f()->lblInput->isVisible());
    QCOMPARE(f()->lblDisplay->text(), QStringLiteral("The prime factors of 12 "));
}

// The message depends on the length before a key is handled: with eight digits in the box the
// ninth gives none, with nine in the box a further key does.
void FactorizationTest::nineDigitLimitAndItsMessage()
{
    QTest::keyClicks(f()->Text1, QStringLiteral("12345678"));
    QTest::keyClick(f()->Text1, Qt::Key_9);
    QCOMPARE(f()->Text1->text(), QStringLiteral("123456789"));
    QCOMPARE(f()->lblDisplay->text(), QString()); // the ninth digit is fine

    QTest::keyClick(f()->Text1, Qt::Key_0);
    QCOMPARE(f()->Text1->text(), QStringLiteral("123456789"));
    QCOMPARE(f()->lblDisplay->text(), LengthMessage);

    // Backspace is exempt from the length message although the box still holds nine digits when it
    // is pressed, and it removes the message already shown.
    QTest::keyClick(f()->Text1, Qt::Key_Backspace);
    QCOMPARE(f()->Text1->text(), QStringLiteral("12345678"));
    QCOMPARE(f()->lblDisplay->text(), QString());

    QTest::keyClick(f()->Text1, Qt::Key_7);
    // A letter is refused for what it is, but with nine digits in the box it brings up the length
    // message too.
    QTest::keyClick(f()->Text1, Qt::Key_X);
    QCOMPARE(f()->Text1->text(), QStringLiteral("123456787"));
    QCOMPARE(f()->lblDisplay->text(), LengthMessage);

    // A selection is replaced; the length counted is the one before the key.
    QTest::keyClick(f()->Text1, Qt::Key_Backspace);
    QTest::keyClick(f()->Text1, Qt::Key_9);
    // The box holds 123456789 here. The 5 replaces the selected 12 and leaves 53456789, only eight
    // digits, yet the message appears because nine were there before the key.
    f()->Text1->setSelection(0, 2);
    QTest::keyClick(f()->Text1, Qt::Key_5);
    QCOMPARE(f()->Text1->text(), QStringLiteral("53456789"));
    QCOMPARE(f()->lblDisplay->text(), LengthMessage);

    // Pasting cannot bring in a tenth character either.
    QApplication::clipboard()->setText(QStringLiteral("1234567890123"));
    f()->Text1->selectAll();
    f()->Text1->paste();
    // The box's maxLength cuts the thirteen pasted characters to nine.
    QCOMPARE(f()->Text1->text().size(), 9);

    // setText sends no key, so the key filter plays no part here. The run must then replace
    // whatever message was left with its own heading.
    f()->Text1->setText(QStringLiteral("999999999"));
    QTest::keyClick(f()->Text1, Qt::Key_Return);
    QCOMPARE(f()->lblDisplay->text(), QStringLiteral("The prime factors of 999999999 "));
}

void FactorizationTest::clearReturnsToReady()
{
    enter(QStringLiteral("12"));
    click(f()->cmdClear);
    QCOMPARE(f()->Text1->text(), QString());
    QVERIFY(f()->Text1->hasFocus());
    QCOMPARE(entryColor(f()), Light);
    QCOMPARE(f()->lblResult->text(), QString());
    QCOMPARE(f()->lblDisplay->text(), QString());
    QVERIFY(f()->lblInput->isVisible());
    QVERIFY(f()->cmdPerform->isEnabled());
    // Clear stays enabled in the ready state, as it is when the window loads a run's result.
    QVERIFY(f()->cmdClear->isEnabled());
}

void FactorizationTest::accessKeysPressTheButtons()
{
    QTest::keyClicks(f()->Text1, QStringLiteral("12"));
    // A button pressed by its access key clicks after its short press animation.
    QTest::keyClick(f()->Text1, Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(f()->lblResult->text(), QStringLiteral("2 ^ 2  ,  3 ^ 1"));
    QTest::keyClick(f()->cmdClear, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(f()->Text1->text(), QString());
    // Quit may destroy the window, so a guarded pointer is taken beforehand. The wait accepts
    // either outcome: the object gone, or still there but unloaded.
    QPointer<frmPrimeFactorization> window = f();
    QTest::keyClick(f()->Text1, Qt::Key_Q, Qt::AltModifier);
    QTRY_VERIFY(!window || !window->isLoaded());
}

// The same click has two meanings. Before a run it must leave a half-typed entry alone; after a
// run it does what Clear does and makes the window ready.
void FactorizationTest::clickIntoTheBoxClearsOnlyAfterARun()
{
    QTest::keyClicks(f()->Text1, QStringLiteral("12"));
    QTest::mouseClick(f()->Text1, Qt::LeftButton);
    QCOMPARE(f()->Text1->text(), QStringLiteral("12"));

    QTest::keyClick(f()->Text1, Qt::Key_Return);
    QTest::mouseClick(f()->Text1, Qt::LeftButton);
    QCOMPARE(f()->Text1->text(), QString());
    QCOMPARE(f()->lblResult->text(), QString());
    QCOMPARE(entryColor(f()), Light);
    QVERIFY(f()->cmdPerform->isEnabled());
    QVERIFY(f()->Text1->hasFocus());
}

void FactorizationTest::tabDigitsAndEnterStartANewRun()
{
    enter(QStringLiteral("12"));
    QTest::keyClick(f()->cmdClear, Qt::Key_Tab);
    QCOMPARE(f()->lblResult->text(), QStringLiteral("2 ^ 2  ,  3 ^ 1")); // Tab clears nothing
    // Tabbing into a line edit selects its text. End drops the selection, so the 3 is appended to
    // give 123 instead of replacing the 12.
    QTest::keyClick(f()->Text1, Qt::Key_End);
    QTest::keyClick(f()->Text1, Qt::Key_3);
    // The first digit typed after a run removes the old heading, before a new run is started.
    QCOMPARE(f()->lblDisplay->text(), QString());
    QTest::keyClick(f()->Text1, Qt::Key_Return);
    QCOMPARE(f()->lblResult->text(), QStringLiteral("3 ^ 1 , 41 ^ 1"));
    QCOMPARE(f()->lblDisplay->text(), QStringLiteral("The prime factors of 123 "));
    QVERIFY(!f()->cmdPerform->isEnabled());

    // A rejected entry leaves the previous result beside its message.
    QTest::keyClick(f()->cmdClear, Qt::Key_Tab);
    // Three presses empty the box whether the three digits came selected or not, since Backspace
    // in an empty box changes nothing.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f()->Text1, Qt::Key_Backspace);
    QTest::keyClick(f()->Text1, Qt::Key_1);
    QTest::keyClick(f()->Text1, Qt::Key_Return);
    QCOMPARE(f()->lblDisplay->text(), Reject);
    QCOMPARE(f()->lblResult->text(), QStringLiteral("3 ^ 1 , 41 ^ 1"));

    // An emptied box only takes the focus.
    QTest::keyClick(f()->cmdClear, Qt::Key_Tab);
    QTest::keyClick(f()->Text1, Qt::Key_Backspace);
    QTest::keyClick(f()->Text1, Qt::Key_Return);
    QVERIFY(f()->Text1->hasFocus());
    // The rejection message from the previous step has gone as well.
    QCOMPARE(f()->lblDisplay->text(), QString());
}

void FactorizationTest::runningStateAndResultKeptUntilTheFirstTerm()
{
    // Leaves a finished result in the window, so that the second run has something old to keep on
    // show.
    enter(QStringLiteral("12"));
    QTest::keyClick(f()->cmdClear, Qt::Key_Tab);
    f()->Text1->selectAll();
    QTest::keyClicks(f()->Text1, QStringLiteral("999999937"));

    // A failed check inside the callback leaves only the callback. The flag shows that it ran at
    // all, so a run that never yielded cannot pass unnoticed.
    bool sampled = false;
    duringNextYield([&] {
        sampled = true;
        QVERIFY(!f()->Text1->isEnabled());
        QCOMPARE(entryColor(f()), Dark);
        QVERIFY(!f()->cmdPerform->isEnabled());
        QVERIFY(!f()->cmdClear->isEnabled());
        QVERIFY(f()->cmdExit->hasFocus());
        QVERIFY(!f()->lblInput->isVisible());
        QCOMPARE(f()->lblDisplay->text(), QStringLiteral("Performing."));
        // Still the result of 12: starting a run changes the message at once but not the result.
        // As 999999937 is prime, no term replaces it before the final sentence.
        QCOMPARE(f()->lblResult->text(), QStringLiteral("2 ^ 2  ,  3 ^ 1"));
    });
    QTest::keyClick(f()->Text1, Qt::Key_Return);
    QVERIFY(sampled);
    QCOMPARE(f()->lblResult->text(), QStringLiteral("999999937 is a prime number."));
}

void FactorizationTest::termsAppearAsTheyAreFound()
{
    const QString full = QStringLiteral("2 ^ 2  ,  7 ^ 1  ,  2281 ^ 1  ,  15643 ^ 1");
    QStringList seen;
    // Makes the run yield at each opportunity, so that the sampler gets a turn between one term
    // and the next.
    ui::testing::setYieldOnEveryCall(true);
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const QString now = f()->lblResult->text();
        // Keeps a text only when it differs from the last one seen, so the list holds the steps of
        // the result and not the number of samples.
        if (seen.isEmpty() || seen.last() != now)
            seen << now;
    });
    // A timer of zero milliseconds fires whenever events are handled, which during the run means
    // at its yields.
    sampler.start(0);
    enter(QStringLiteral("999087124")); // 2^2 * 7 * 2281 * 15643
    sampler.stop();
    QCOMPARE(f()->lblResult->text(), full);
    seen.removeAll(QString());
    // The full result has four terms. Three different texts are enough to show growth without
    // asking that the sampler catch all of them.
    QVERIFY2(seen.size() >= 3, qPrintable(seen.join(" | ")));
    // A step must be the beginning of the final text, so terms are only ever added at the end and
    // none is rewritten.
    for (const QString& step : seen)
        QVERIFY2(full.startsWith(step), qPrintable(step));
}

void FactorizationTest::closingDuringARunEndsIt_data()
{
    QTest::addColumn<Closing>("how");
    QTest::newRow("Quit") << Closing::Quit;
    QTest::newRow("close box") << Closing::CloseBox;
    QTest::newRow("main window closing") << Closing::MainWindowClosed;
    QTest::newRow("Exit") << Closing::Exit;
    QTest::newRow("Quit inside a nested count") << Closing::QuitInsideANestedCount;
}

// A count started inside the run's yield; well into it, Quit of the
// factorization. The factorization's handler waits in its yield below the
// count's, so its window must outlive the rest of the count.
void FactorizationTest::quitInsideACount(const QPointer<frmPrimeFactorization>& running)
{
    m_program->pressToolbarButton(ToolbarButton::Count);
    QPointer<frmPrimeCount> count = m_program->main().primeCount;
    QVERIFY(count && count->isLoaded());
    // The range 1 to 3000 holds 430 primes, the number expected below, and is long enough for many
    // yields after Quit.
    QTest::keyClicks(count->Text1, QStringLiteral("1"));
    QTest::keyClicks(count->Text2, QStringLiteral("3000"));
    // Starts at -1 and is set to 0 at the moment of Quit, so it counts only the timer ticks that
    // follow.
    int yieldsAfterQuit = -1;
    bool outlived = true;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        ++yieldsAfterQuit;
        // Once the window has been seen destroyed the flag stays false, however the pointer looks
        // later.
        outlived = outlived && running;
    });
    // Has to be set before Perform is clicked, since that click returns only when the count has
    // ended.
    testsupport::duringYield(100, [&] {
        click(running->cmdExit);
        yieldsAfterQuit = 0;
        watcher.start(0);
    });
    click(count->cmdPerform);
    watcher.stop();
    QVERIFY(count);
    QCOMPARE(count->lblMessage->text(), QStringLiteral("Done"));
    QCOMPARE(count->lblPrimeCount->text(), QStringLiteral("430"));
    // Quit must fall early in the count. With too few ticks after it, the window's survival would
    // prove little.
    QVERIFY(yieldsAfterQuit > 1000);
    QVERIFY2(outlived, "destroyed while its handler was suspended");
}

// However the window goes, the run ends at its next yield without writing
// to it again; Exit takes the whole program with it.
void FactorizationTest::closingDuringARunEndsIt()
{
    QFETCH(Closing, how);
    // A guarded pointer to the window under test, since f() may return nothing or another window
    // once this one is closed.
    QPointer<frmPrimeFactorization> running = f();
    QString resultAtClose;
    QString displayAtClose;
    duringNextYield([&] {
        // The texts are taken just before the close and compared after the run, which shows
        // whether the run wrote anything in between.
        resultAtClose = running->lblResult->text();
        displayAtClose = running->lblDisplay->text();
        switch (how) {
        case Closing::Quit: click(running->cmdExit); break;
        case Closing::CloseBox: running->outerWindow()->close(); break;
        case Closing::MainWindowClosed: m_program->main().close(); break;
        case Closing::Exit: m_program->pressToolbarButton(ToolbarButton::Exit); break;
        case Closing::QuitInsideANestedCount: quitInsideACount(running); break;
        }
        // Closed means hidden and unloaded, but the object must still exist: its own handler is
        // suspended below this callback and will return into it.
        QVERIFY(running);
        QVERIFY(!running->outerWindow()->isVisible());
        QVERIFY(!running->isLoaded());
    });
    // A large prime gives the run a long search, so it reaches a yield and the callback gets its
    // turn.
    enter(QStringLiteral("999999937"));

    // The window is still alive when its handler has returned. It is destroyed later, when
    // settle() lets the pending events run.
    QVERIFY(running);
    QCOMPARE(displayAtClose, QStringLiteral("Performing."));
    QCOMPARE(resultAtClose, QString());
    QCOMPARE(running->lblResult->caption(), resultAtClose);
    QCOMPARE(running->lblDisplay->caption(), displayAtClose);
    // A run that reached its end would have enabled Clear, so this shows that it stopped early.
    QVERIFY(!running->cmdClear->isEnabled());
    // Quit, the close box and Quit inside a count remove only the factorization window; the other
    // two ways take the main window with them.
    const bool mainStays = how == Closing::Quit || how == Closing::CloseBox || how == Closing::QuitInsideANestedCount;
    QCOMPARE(m_program->main().isVisible(), mainStays);
    // Closing the main window does not by itself count as ending the program here; only Exit does.
    QCOMPARE(ui::programEnding(), how == Closing::Exit);
    settle();
    QVERIFY(!running);

    if (how == Closing::Exit) {
        // Nothing runs any more: the toolbar opens nothing.
        m_program->toolbarAction(ToolbarButton::Factorization)->trigger();
        QVERIFY(!f() || !f()->isLoaded());
    } else if (mainStays) {
        // Opening the window again must give a fresh one, with nothing of the interrupted run left
        // in it.
        m_program->pressToolbarButton(ToolbarButton::Factorization);
        QVERIFY(f());
        QVERIFY(f()->isLoaded());
        QCOMPARE(f()->Text1->text(), QString());
        QCOMPARE(f()->Text1->maxLength(), 9);
        QVERIFY(f()->cmdPerform->isEnabled());
    }
}

void FactorizationTest::aCountRunsNestedInsideTheYield_data()
{
    QTest::addColumn<bool>("disjoined");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("to its end") << false << false;
    QTest::newRow("disjoined, to its end") << true << false;
    QTest::newRow("cancelled") << false << true;
}

// A count started from the toolbar well into the factorization of a large
// prime runs inside one of its yields, to its end or its Cancel, while the
// factorization waits; then the factorization goes on. Both results are
// exact.
void FactorizationTest::aCountRunsNestedInsideTheYield()
{
    QFETCH(bool, disjoined);
    QFETCH(bool, cancelled);
    // From 1000000 to 1020000 there are 20001 numbers, enough for the watcher to tick more than
    // 20000 times when the count runs to its end.
    constexpr int Lower = 1000000;
    constexpr int Upper = 1020000;
    QPointer<frmPrimeCount> count;
    int countYields = 0;
    bool factorizationMoved = false;
    bool countEndedFirst = false;
    testsupport::duringYield(1000, [&] {
        m_program->pressToolbarButton(ToolbarButton::Count);
        count = m_program->main().primeCount;
        QVERIFY(count && count->isLoaded());
        if (disjoined)
            click(count->optDisjoined);
        QTest::keyClicks(count->Text1, QString::number(Lower));
        QTest::keyClicks(count->Text2, QString::number(Upper));
        if (cancelled) {
            // Set from inside the outer callback and before Perform is clicked, so it acts on the
            // yields of the count. Clear then serves as the count's Cancel.
            testsupport::duringYield(5000, [&] {
                // The endpoint label has moved past the lower limit, so the cancel hits a count
                // that is really under way.
                QVERIFY(count->lblUEndpoint->text().toInt() > Lower);
                click(count->cmdClear);
            });
        }
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, [&] {
            ++countYields;
            // A new message, the first term of a result or an enabled Clear would each show that
            // the factorization had gone on while the count was running.
            if (f()->lblDisplay->text() != QStringLiteral("Performing.") || !f()->lblResult->text().isEmpty()
                || f()->cmdClear->isEnabled())
                factorizationMoved = true;
        });
        watcher.start(0);
        click(count->cmdPerform);
        watcher.stop();
        // The click has returned, so the count is over. The factorization still says it is
        // performing, which means the count ended first.
        countEndedFirst = f()->lblDisplay->text() == QStringLiteral("Performing.");
    });
    QTest::keyClicks(f()->Text1, QStringLiteral("999999937"));
    QTest::keyClick(f()->Text1, Qt::Key_Return);

    QVERIFY(count);
    // A cancelled count stops after about 5000 yields, so the lower limit is 4000 there; an
    // undisturbed one must exceed 20000.
    QVERIFY(countYields > (cancelled ? 4000 : Upper - Lower));
    QVERIFY(!factorizationMoved);
    QVERIFY(countEndedFirst);
    QCOMPARE(f()->lblResult->text(), QStringLiteral("999999937 is a prime number."));
    QCOMPARE(f()->lblDisplay->text(), QString());
    if (cancelled) {
        // A cancelled count leaves no partial figures behind.
        for (ui::Label* label :
             {count->lblPrimeCount, count->lblPair, count->lblMessage, count->lblUEndpoint, count->lblLEndpoint})
            QCOMPARE(label->text(), QString());
        QVERIFY(count->cmdPerform->isEnabled());
    } else {
        // The expected figures are counted separately by the test's own code, with the same choice
        // of disjoined pairs.
        const testsupport::PrimeCounts expected = testsupport::countPrimes(Lower, Upper, disjoined);
        QCOMPARE(count->lblPrimeCount->text(), QString::number(expected.primes));
        // No pairs at all is shown in words, not as 0.
        QCOMPARE(count->lblPair->text(),
                 expected.pairs == 0 ? QStringLiteral("No Pairs.") : QString::number(expected.pairs));
        QCOMPARE(count->lblMessage->text(), QStringLiteral("Done"));
        QCOMPARE(count->lblUEndpoint->text(), QString::number(Upper));
    }
    // The factorization's focus move waits: the count window stays in front.
    QCOMPARE(m_program->main().mdiArea->currentSubWindow(), count->outerWindow());
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(FactorizationTest)
#include "tst_factorization.moc"
