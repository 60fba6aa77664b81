/*
 * Drives the prime list window through clicks, key presses, mouse moves and the clipboard, and
 * reads back its labels, tool tips and focus. init opens the window in a fresh Program and cleanup
 * destroys it, so a test starts from the opening state and inherits nothing from the one before.
 * The helpers set width and mode and confirm a lower endpoint; expectedListing, fed by sievePrimes
 * or a written-out list, then gives the three texts that compareListing looks for. A change of
 * width or mode empties the texts, so it has to come before the listing.
 */
#include "support/ListingOracle.h"
#include "support/PrimeOracle.h"
#include "support/TestSupport.h"

#include "primelist/frmPrimeList.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <vector>

using testsupport::click;
using testsupport::Program;
using testsupport::settle;

namespace {

using testsupport::expectedListing;
using testsupport::Listing;
using testsupport::NoPrimes;
using testsupport::sievePrimes;

const QString OutOfRange = QStringLiteral("Lower Endpoint  is out of range. Enter a number less than the present one.");
// The highest lower endpoint the window lists from: the box cuts larger entries down to it and
// Next stops there. With the widest interval the upper endpoint is 214749263, so lower + width
// stays within int.
constexpr int Top = 214748264;

} // namespace

// QtTest runs the private slots as tests, with init and cleanup around every data row too. A slot
// ending in _data is no test itself; it fills the table for the slot it is named after.
class PrimeListTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadState();
    void listsTheExampleIntervals_data();
    void listsTheExampleIntervals();
    void exactTextsOfOneListing();
    void nextAndPreviousAtBothEnds();
    void widthsAndModesResetTheDisplay();
    void typedLowerEndpoint_data();
    void typedLowerEndpoint();
    void nineNinesAreCapped();
    void clearEnterThenNextAtOnce();
    void enterInTheBoxConfirmsNothing();
    void toolTipsFollowTheEndpoints();
    void pastedEndpoints();
    void quitAndReopenStartsAfresh();
    void listingsMatchASieve_data();
    void listingsMatchASieve();

private:
    // Asks the main window anew on each call, so after a quit and reopen it gives the new window,
    // which a pointer kept from before would not.
    frmPrimeList* w() { return m_program->main().primeList.data(); }
    // The width is the distance between the endpoints, not the number of integers: 9 lists ten of
    // them, as in 1 to 10. Anything but 9 and 99 picks Option3.
    void chooseWidth(int width) { click(width == 9 ? w()->Option1 : width == 99 ? w()->Option2 : w()->Option3); }
    void chooseMode(bool disjoined) { click(disjoined ? w()->optDisjoined : w()->optDisFalse); }
    // Clear / Enter, type the lower endpoint, OK.
    void listFrom(const QString& typed)
    {
        // The same button opens the box and then confirms it, so the box must be closed on entry;
        // with it open, this first click would act as OK.
        click(w()->cmdClear);
        QTest::keyClicks(w()->txtEnter, typed);
        click(w()->cmdClear);
    }
    void compareListing(const Listing& expected, const QString& lower, const QString& upper)
    {
        QCOMPARE(w()->lblLowerLimit->text(), lower);
        QCOMPARE(w()->lblUpperLimit->text(), upper);
        QCOMPARE(w()->lblResult->text(), expected.result);
        QCOMPARE(w()->lblCount->text(), expected.count);
        QCOMPARE(w()->lblPair->text(), expected.pair);
    }
    std::unique_ptr<Program> m_program;
};

void PrimeListTest::init()
{
    m_program = std::make_unique<Program>();
    m_program->pressToolbarButton(ToolbarButton::List);
    // When this fails QtTest skips the test function, so the tests can use w() without a null
    // check of their own.
    QVERIFY(w() && w()->isLoaded());
}

// The program has to go here and not in the next init's assignment: make_unique would start the
// new program first, and the old destructor would call ui::Form::destroyAll after that start.
void PrimeListTest::cleanup()
{
    m_program.reset();
}

void PrimeListTest::loadState()
{
    QCOMPARE(w()->windowTitle(), QStringLiteral("Eratosthenes"));
    QCOMPARE(w()->size(), QSize(557, 386));
    QCOMPARE(m_program->main().mdiArea->activeSubWindow(), w()->outerWindow());
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("1"));
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("100"));
    QCOMPARE(w()->lblPlus->text(), QStringLiteral("+ 99"));
    QCOMPARE(w()->lblInput->text(), QStringLiteral("Lower Endpoint"));
    QVERIFY(w()->lblInput->isVisible());
    QVERIFY(!w()->lblArrow->isVisible());
    QVERIFY(!w()->txtEnter->isVisible());
    QCOMPARE(w()->txtEnter->maxLength(), 10);
    QCOMPARE(w()->cmdClear->text(), QStringLiteral("&Clear / Enter"));
    QCOMPARE(w()->lblResult->text(), QString());
    QCOMPARE(w()->lblPair->text(), QString());
    QCOMPARE(w()->lblCount->text(), QString());
    QVERIFY(w()->optDisFalse->isChecked());
    QVERIFY(w()->Option2->isChecked());
    QCOMPARE(w()->Label2->text(), QStringLiteral("* Fix"));
    // The focus can arrive a few events after the window is shown, so this polls instead of
    // testing once.
    QTRY_VERIFY(w()->txtFocus->hasFocus());
    QCOMPARE(w()->txtFocus->nextInFocusChain(), w()->cmdList);

    click(w()->cmdList);
    compareListing(expectedListing(sievePrimes(1, 100), false), QStringLiteral("1"), QStringLiteral("100"));
}

// The pair counts are literals, so they check twinPairs as well as the window.
void PrimeListTest::listsTheExampleIntervals_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("disjoined");
    QTest::addColumn<QList<int>>("primes");
    QTest::addColumn<int>("pairs");

    const QList<int> upTo100{2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                             43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97};
    QTest::newRow("1-10") << 1 << 9 << false << QList<int>{2, 3, 5, 7} << 2;
    // The pairs (3, 5) and (5, 7) share the 5. Disjoined, the second is left out, which turns 2
    // into 1 here and 8 into 7 for 1 to 100.
    QTest::newRow("1-10 disjoined") << 1 << 9 << true << QList<int>{2, 3, 5, 7} << 1;
    // 59 has its twin 61 beyond the upper endpoint 60, and in the next row 61 has its twin below
    // the lower one, so neither interval counts (59, 61).
    QTest::newRow("51-60, a pair split by the boundary") << 51 << 9 << false << QList<int>{53, 59} << 0;
    QTest::newRow("61-70") << 61 << 9 << false << QList<int>{61, 67} << 0;
    QTest::newRow("114-123, no primes") << 114 << 9 << false << QList<int>{} << 0;
    QTest::newRow("114-123 disjoined") << 114 << 9 << true << QList<int>{} << 0;
    QTest::newRow("1-100") << 1 << 99 << false << upTo100 << 8;
    QTest::newRow("1-100 disjoined") << 1 << 99 << true << upTo100 << 7;
    QTest::newRow("90-99, one prime") << 90 << 9 << false << QList<int>{97} << 0;
    QTest::newRow("41-50, one pair") << 41 << 9 << true << QList<int>{41, 43, 47} << 1;
    QTest::newRow("highest interval") << Top << 999 << false << sievePrimes(Top, Top + 999) << 0;
    QTest::newRow("highest interval disjoined") << Top << 999 << true << sievePrimes(Top, Top + 999) << 0;
}

void PrimeListTest::listsTheExampleIntervals()
{
    QFETCH(int, lower);
    QFETCH(int, width);
    QFETCH(bool, disjoined);
    QFETCH(QList<int>, primes);
    QFETCH(int, pairs);

    chooseWidth(width);
    chooseMode(disjoined);
    listFrom(QString::number(lower));
    const Listing expected = expectedListing(primes, disjoined);
    // Tests the oracle before the window is measured by it. The pattern holds the words before the
    // number, so a count of 11 cannot pass for 1.
    QVERIFY(expected.count.endsWith(QStringLiteral("Number of Pairs: %1").arg(pairs)));
    compareListing(expected, QString::number(lower), QString::number(lower + width));
    if (lower == Top) {
        QCOMPARE(primes.size(), 48);
        QCOMPARE(primes.last(), 214749239);
    }
}

void PrimeListTest::exactTextsOfOneListing()
{
    // The oracle's format, checked once against the texts written out in full.
    chooseWidth(9);
    listFrom(QStringLiteral("1"));
    QCOMPARE(w()->lblResult->text(), QStringLiteral("\r\n2    3    5    7"));
    QCOMPARE(w()->lblCount->text(),
             QStringLiteral("Statistics                     [ 2   to   7 ]                     Count: 4"
                            "                     Number of Pairs: 2"));
    QCOMPARE(w()->lblPair->text(), QStringLiteral("Pairs of Twin Primes:\r\n     (3, 5)     (5, 7)"));
    listFrom(QStringLiteral("114"));
    QCOMPARE(w()->lblResult->text(),
             QStringLiteral("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") + QString(82, u' ') + QStringLiteral("No Primes."));
}

void PrimeListTest::nextAndPreviousAtBothEnds()
{
    // Next moves by width + 1, here 100, so that intervals neither overlap nor leave a gap: 1 to
    // 100 is followed by 101 to 200.
    click(w()->cmdNext);
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("101"));
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("200"));
    QCOMPARE(w()->lblResult->text(), expectedListing(sievePrimes(101, 200), false).result);
    click(w()->cmdPrevious);
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("1"));
    QVERIFY(!w()->lblArrow->isVisible());

    click(w()->cmdPrevious); // -99 is below 1
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("1"));
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("100"));
    QCOMPARE(w()->lblArrow->text(), QStringLiteral(">>>>>>"));
    QVERIFY(w()->lblArrow->isVisible());
    QVERIFY(!w()->lblInput->isVisible());
    QCOMPARE(w()->lblArrow->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0xFF));
    QVERIFY(w()->cmdNext->hasFocus());

    click(w()->cmdList); // browsing hides the hint again
    QVERIFY(!w()->lblArrow->isVisible());
    QVERIFY(w()->lblInput->isVisible());

    listFrom(QStringLiteral("214748200"));
    // 214748200 + 100 would be 214748300, above Top, so the lower endpoint stops at Top and the
    // upper one becomes Top + 99.
    click(w()->cmdNext);
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("214748264"));
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("214748363"));
    QCOMPARE(w()->lblArrow->text(), QStringLiteral("<<<<<<"));
    QVERIFY(w()->lblArrow->isVisible());
    QVERIFY(!w()->lblInput->isVisible());
    QVERIFY(w()->cmdPrevious->hasFocus());
    click(w()->cmdNext);
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("214748264"));
    QCOMPARE(w()->lblResult->text(), expectedListing(sievePrimes(Top, Top + 99), false).result);
}

void PrimeListTest::widthsAndModesResetTheDisplay()
{
    // Moves off the first interval, so that the checks after the width change can tell a kept
    // lower endpoint, 101, from a return to 1.
    click(w()->cmdNext);
    QTest::mouseMove(w()->lblCount);
    const QString countTip = w()->lblCount->toolTip();

    chooseWidth(999);
    QVERIFY(w()->Option3->isChecked());
    QVERIFY(!w()->Option2->isChecked());
    QVERIFY(w()->optDisFalse->isChecked()); // the frame's options are a group of their own
    QCOMPARE(w()->lblPlus->text(), QStringLiteral("+ 999"));
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("101"));
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("1100"));
    QCOMPARE(w()->lblResult->text(), QString());
    QCOMPARE(w()->lblPair->text(), QString());
    QCOMPARE(w()->lblCount->text(), QString());
    QCOMPARE(w()->lblCount->toolTip(), countTip); // the count's tip outlives a reset
    click(w()->cmdList);
    QCOMPARE(w()->lblResult->text(), expectedListing(sievePrimes(101, 1100), false).result);

    chooseWidth(9);
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("110"));
    QCOMPARE(w()->lblPlus->text(), QStringLiteral("+ 9"));

    // Choosing the selected width again changes nothing.
    click(w()->cmdList);
    chooseWidth(9);
    QVERIFY(!w()->lblResult->text().isEmpty());

    // A mode change resets the display too, and the next listing uses it.
    listFrom(QStringLiteral("1"));
    chooseMode(true);
    QVERIFY(!w()->optDisFalse->isChecked());
    QVERIFY(w()->Option1->isChecked());
    QCOMPARE(w()->lblResult->text(), QString());
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("1"));
    click(w()->cmdList);
    QCOMPARE(w()->lblPair->text(), expectedListing({2, 3, 5, 7}, true).pair);
}

// upperWhileTyping is what the upper label shows before OK, listedFrom the lower endpoint after
// it. For a typed 0 these do not match: the label shows 0 + 99 = 99, but OK lists 1 to 100.
void PrimeListTest::typedLowerEndpoint_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("upperWhileTyping");
    QTest::addColumn<int>("listedFrom");
    // While typing, the lower label repeats the text with its zeros and the upper one is computed,
    // 7 + 99 = 106; OK then writes the lower one back as 7.
    QTest::newRow("007") << "007"
                         << "106" << 7;
    QTest::newRow("101") << "101"
                         << "200" << 101;
    QTest::newRow("0 lists from 1") << "0"
                                    << "99" << 1;
    QTest::newRow("empty lists from 1") << ""
                                        << "" << 1;
}

void PrimeListTest::typedLowerEndpoint()
{
    QFETCH(QString, typed);
    QFETCH(QString, upperWhileTyping);
    QFETCH(int, listedFrom);

    click(w()->cmdClear);
    QVERIFY(w()->txtEnter->isVisible());
    QVERIFY(w()->txtEnter->hasFocus());
    QCOMPARE(w()->cmdClear->text(), QStringLiteral("&OK"));
    QCOMPARE(w()->lblInput->text(), QStringLiteral("&Enter"));
    QCOMPARE(w()->lblResult->text(), QString());
    QTest::keyClicks(w()->txtEnter, typed);
    QCOMPARE(w()->lblLowerLimit->text(), typed);
    QCOMPARE(w()->lblUpperLimit->text(), upperWhileTyping);
    QCOMPARE(w()->lblResult->text(), QString()); // typing lists nothing

    click(w()->cmdClear);
    QVERIFY(!w()->txtEnter->isVisible());
    QCOMPARE(w()->cmdClear->text(), QStringLiteral("&Clear / Enter"));
    QCOMPARE(w()->lblInput->text(), QStringLiteral("Lower Endpoint"));
    QCOMPARE(w()->lblLowerLimit->text(), QString::number(listedFrom));
    QCOMPARE(w()->lblUpperLimit->text(), QString::number(listedFrom + 99));
    QCOMPARE(w()->lblResult->text(), expectedListing(sievePrimes(listedFrom, listedFrom + 99), false).result);
}

void PrimeListTest::nineNinesAreCapped()
{
    click(w()->cmdClear);
    // Eight nines are still below Top. The ninth makes 999999999 and the box text is replaced, so
    // the cap works while typing, before any OK.
    QTest::keyClicks(w()->txtEnter, QStringLiteral("999999999"));
    QCOMPARE(w()->txtEnter->text(), QStringLiteral("214748264"));
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("214748264"));
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("214748363"));
    QCOMPARE(w()->lblArrow->text(), QStringLiteral("Max Lr Endpoint"));
    QVERIFY(w()->lblArrow->isVisible());
    QVERIFY(!w()->lblInput->isVisible());
    // Ten digits at most, and the cap holds for them too.
    QTest::keyClicks(w()->txtEnter, QStringLiteral("99"));
    QCOMPARE(w()->txtEnter->text(), QStringLiteral("214748264"));

    click(w()->cmdClear); // OK shows the input label beside the hint
    QVERIFY(w()->lblInput->isVisible());
    QVERIFY(w()->lblArrow->isVisible());
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("214748264"));
}

void PrimeListTest::clearEnterThenNextAtOnce()
{
    listFrom(QStringLiteral("101"));
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("101"));
    click(w()->cmdClear); // empties the box, so the lower endpoint becomes 0
    QCOMPARE(w()->lblLowerLimit->text(), QString());
    QCOMPARE(w()->lblUpperLimit->text(), QString());
    // Next works from that 0 and not from the 101 listed before: 0 + 100 gives 100 to 199. It also
    // closes the box without an OK.
    click(w()->cmdNext);
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("100"));
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("199"));
    QVERIFY(!w()->txtEnter->isVisible());

    click(w()->cmdClear);
    click(w()->cmdPrevious);
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("1"));
    QCOMPARE(w()->lblArrow->text(), QStringLiteral(">>>>>>"));
}

void PrimeListTest::enterInTheBoxConfirmsNothing()
{
    click(w()->cmdClear);
    // The letter and the minus sign are refused as keys, which is why negative endpoints are
    // tested by pasting them.
    QTest::keyClicks(w()->txtEnter, QStringLiteral("5a-"));
    QTest::keyClick(w()->txtEnter, Qt::Key_Return);
    QCOMPARE(w()->txtEnter->text(), QStringLiteral("5"));
    QVERIFY(w()->txtEnter->isVisible());
    QCOMPARE(w()->cmdClear->text(), QStringLiteral("&OK"));
    QCOMPARE(w()->lblResult->text(), QString());
}

void PrimeListTest::toolTipsFollowTheEndpoints()
{
    QTest::mouseMove(w()->lblResult); // empty: no tip yet
    QCOMPARE(w()->lblResult->toolTip(), QString());

    click(w()->cmdList);
    QTest::mouseMove(w()->lblResult, QPoint(10, 10));
    QTest::mouseMove(w()->lblPair, QPoint(10, 10));
    QTest::mouseMove(w()->lblCount, QPoint(10, 10));
    QCOMPARE(w()->lblResult->toolTip(), QStringLiteral("Between the integers 1 and 100"));
    QCOMPARE(w()->lblPair->toolTip(), QStringLiteral("Between the integers 1and 100"));
    QCOMPARE(w()->lblCount->toolTip(), QStringLiteral("Between the integers 1and 100"));

    click(w()->cmdNext);
    QTest::mouseMove(w()->lblResult, QPoint(20, 20));
    QCOMPARE(w()->lblResult->toolTip(), QStringLiteral("Between the integers 101 and 200"));

    // Clear / Enter empties all three tips.
    click(w()->cmdClear);
    QCOMPARE(w()->lblResult->toolTip(), QString());
    QCOMPARE(w()->lblCount->toolTip(), QString());
}

// Pasted text can hold the signs and exponents that the keys cannot enter. The test goes through a
// negative interval, a value below 32 bits and a step that would leave them.
void PrimeListTest::pastedEndpoints()
{
    chooseWidth(9);
    click(w()->cmdList);
    const QString countBefore = w()->lblCount->text();

    click(w()->cmdClear);
    QApplication::clipboard()->setText(QStringLiteral("-50"));
    w()->txtEnter->paste();
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("-41"));
    click(w()->cmdClear);
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("-50"));
    QCOMPARE(w()->lblResult->text(), NoPrimes);
    QCOMPARE(w()->lblPair->text(), QString());
    click(w()->cmdList);
    QCOMPARE(w()->lblCount->text(), QString()); // emptied by Clear / Enter, not written since
    // -50 - 10 is below 1, so the lower endpoint becomes 1. That lists 1 to 10 again, and the
    // count matches the one kept at the start.
    click(w()->cmdPrevious);
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("1"));
    QCOMPARE(w()->lblArrow->text(), QStringLiteral(">>>>>>"));
    QCOMPARE(w()->lblCount->text(), countBefore);

    // Below 32 bits: the message, and the endpoints keep their values.
    click(w()->cmdClear);
    QTest::keyClicks(w()->txtEnter, QStringLiteral("5"));
    QApplication::clipboard()->setText(QStringLiteral("-1e10"));
    // Without the selection the paste would be added to the 5 instead of replacing it.
    w()->txtEnter->selectAll();
    w()->txtEnter->paste();
    QCOMPARE(w()->lblResult->text(), OutOfRange);
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("5"));
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("14"));
    QCOMPARE(w()->L_Limit, 5);

    // Previous from near the bottom of 32 bits overflows.
    chooseWidth(999);
    click(w()->cmdClear);
    // The exponent form fits -2147483000 into ten characters, the most the box takes; written out
    // with its sign it has eleven.
    QApplication::clipboard()->setText(QStringLiteral("-2147483e3"));
    w()->txtEnter->paste();
    click(w()->cmdClear);
    QCOMPARE(w()->L_Limit, -2147483000);
    // -2147483000 - 1000 is -2147484000, below the smallest 32-bit integer, -2147483648, so the
    // step is given up and the endpoint kept.
    click(w()->cmdPrevious);
    QCOMPARE(w()->lblResult->text(), OutOfRange);
    QCOMPARE(w()->L_Limit, -2147483000);
    QVERIFY(w()->isLoaded());
}

void PrimeListTest::quitAndReopenStartsAfresh()
{
    // The QPointer turns null when the window is destroyed, which a plain pointer could not show.
    QPointer<frmPrimeList> first = w();
    // Endpoint and width are both moved off their opening values, so that anything surviving the
    // close would show after reopening.
    listFrom(QStringLiteral("500"));
    chooseWidth(999);
    first->outerWindow()->close();
    // Lets the deferred deletion run; until then the closed window may still exist.
    settle();
    QVERIFY(!first);
    m_program->pressToolbarButton(ToolbarButton::List);
    QCOMPARE(w()->lblLowerLimit->text(), QStringLiteral("1"));
    QCOMPARE(w()->lblUpperLimit->text(), QStringLiteral("100"));
    QCOMPARE(w()->Interval, 99);
    QVERIFY(w()->Option2->isChecked());
    m_program->pressToolbarButton(ToolbarButton::List); // open: only brought forward
    QCOMPARE(w()->Interval, 99);
}

void PrimeListTest::listingsMatchASieve_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("10 wide") << 9;
    QTest::newRow("100 wide") << 99;
    QTest::newRow("1000 wide") << 999;
}

void PrimeListTest::listingsMatchASieve()
{
    QFETCH(int, width);
    chooseWidth(width);
    // The seed is fixed for each width, 4109 for 9, so a failing listing comes up again on the
    // next run.
    QRandomGenerator random(quint32(4100 + width));
    for (int i = 0; i < 300; ++i) {
        // The first ten start at 1, 4 and so on to 28, the next ten at Top, Top - 7 and so on to
        // Top - 63, and the rest anywhere from 1 to Top. bounded excludes its upper argument,
        // hence Top + 1.
        int lower = i < 10 ? 1 + i * 3 : i < 20 ? Top - (i - 10) * 7 : int(random.bounded(1, Top + 1));
        const bool disjoined = random.bounded(2) == 1;
        chooseMode(disjoined);
        listFrom(QString::number(lower));
        compareListing(expectedListing(sievePrimes(lower, lower + width), disjoined), QString::number(lower),
                       QString::number(lower + width));
    }
}

QTEST_MAIN(PrimeListTest)
#include "tst_primelist.moc"
