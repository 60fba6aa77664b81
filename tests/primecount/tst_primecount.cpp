/*
 * Drives the prime count window through simulated clicks and keystrokes and checks the texts,
 * enabled states and focus it ends up with. A test gets a fresh program with the window open,
 * fills both boxes and presses Perform through count(), which returns only once the count has
 * ended or been stopped. Whatever has to happen during a count is therefore set up beforehand, as
 * a timer or a yield hook that fires in the events the count lets run. The expected figures are
 * either fixed in data rows or come from an independent count over the same interval.
 */
#include "support/PrimeOracle.h"
#include "support/TestSupport.h"

#include "primecount/frmPrimeCount.h"
#include "ui/ServiceHooks.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using testsupport::click;
using testsupport::duringNextYield;
using testsupport::duringYield;
using testsupport::Program;
using testsupport::settle;

namespace {

// The largest endpoint the boxes accept; keyFilterAndClamp() shows larger typed values being
// brought down to it. Counts up to it are long enough that the tests below stop them instead of
// waiting.
constexpr int Highest = 214749263;

// What stops a running count: a reset of the window (Cancel or a change of
// the pair mode), or its closing.
enum class Stop { Cancel, DisjoinedOption, PairOption, Quit, CloseBox, MainWindowClosed, Exit };

// The texts a count writes, in the order they are read back.
QStringList captions(frmPrimeCount* w)
{
    QStringList texts;
    for (ui::Label* label : {w->lblPrimeCount, w->lblPair, w->lblMessage, w->lblUEndpoint, w->lblLEndpoint})
        texts << label->caption();
    return texts;
}

// A window that asks to be repainted every few milliseconds and counts the
// repaints it gets.
class RepaintingWindow : public QWidget {
public:
    RepaintingWindow()
    {
        resize(100, 100);
        // update() only requests a repaint, so paints grows only while some event loop is
        // delivering events. That makes it a measure of whether the loop is alive.
        connect(&m_ticks, &QTimer::timeout, this, [this] { update(); });
        m_ticks.start(5);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }

private:
    QTimer m_ticks;
};

// A loop of its own that an event may start: a modal wait, a context menu.
enum class NestedLoop { EventLoop, Menu };

} // namespace

// QTest::addColumn and QFETCH need these enums known to the meta-type system, and the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Stop)
Q_DECLARE_METATYPE(NestedLoop)

class PrimeCountTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadState();
    void countsTheExampleIntervals_data();
    void countsTheExampleIntervals();
    void endpointsAreRewrittenInOrder_data();
    void endpointsAreRewrittenInOrder();
    void keyFilterAndClamp();
    void emptyOrZeroEntriesClearBoth_data();
    void emptyOrZeroEntriesClearBoth();
    void bothEndpointsOne();
    void equalEndpointsAnsweredAtOnce_data();
    void equalEndpointsAnsweredAtOnce();
    void countingThenDone();
    void countsReadWhileCounting_data();
    void countsReadWhileCounting();
    void stoppingACount_data();
    void stoppingACount();
    void aResetAndANewCountWithinOneYield_data();
    void aResetAndANewCountWithinOneYield();
    void eventsRunEverySliceOfACount_data();
    void eventsRunEverySliceOfACount();
    void aLoopNestedInACountRepaints_data();
    void aLoopNestedInACountRepaints();
    void pastedEntries_data();
    void pastedEntries();
    void countsMatchASieve();

private:
    // Looked up again on each call because a closed window is destroyed and the toolbar button
    // then opens another. It can be null after a closing, so a test that follows one particular
    // window keeps its own QPointer.
    frmPrimeCount* w() { return m_program->main().primeCount.data(); }
    // The mode is chosen first because changing it resets the window and would wipe endpoints
    // already typed. The keystrokes add to what the boxes hold, so they must be empty and enabled
    // on entry. The last click runs the whole count before it returns.
    void count(const QString& lower, const QString& upper, bool disjoined = false)
    {
        click(disjoined ? w()->optDisjoined : w()->optPair);
        QTest::keyClicks(w()->Text1, lower);
        QTest::keyClicks(w()->Text2, upper);
        click(w()->cmdPerform);
    }
    // The two option cases reset the window only if they change the mode. Stopping with PairOption
    // thus needs a count that was started disjoined, which is why callers pass how ==
    // Stop::PairOption as the disjoined argument of count().
    void stop(Stop how)
    {
        switch (how) {
        case Stop::Cancel: click(w()->cmdClear); break;
        case Stop::DisjoinedOption: click(w()->optDisjoined); break;
        case Stop::PairOption: click(w()->optPair); break;
        case Stop::Quit: click(w()->cmdExit); break;
        case Stop::CloseBox: w()->outerWindow()->close(); break;
        case Stop::MainWindowClosed: m_program->main().close(); break;
        case Stop::Exit: m_program->pressToolbarButton(ToolbarButton::Exit); break;
        }
    }
    // Checks the state after a reset: boxes and labels empty, input enabled, focus in the lower
    // box. A failing check records the failure and leaves this helper only, so the calling test
    // carries on.
    void verifyReady()
    {
        QCOMPARE(w()->Text1->text(), QString());
        QCOMPARE(w()->Text2->text(), QString());
        for (ui::Label* label :
             {w()->lblPrimeCount, w()->lblPair, w()->lblMessage, w()->lblUEndpoint, w()->lblLEndpoint})
            QCOMPARE(label->text(), QString());
        QVERIFY(w()->Text1->isEnabled());
        QVERIFY(w()->Text2->isEnabled());
        QVERIFY(w()->cmdPerform->isEnabled());
        QVERIFY(w()->Text1->hasFocus());
    }
    // Replaced for every test function and every data row, so no window state passes from one to
    // the next.
    std::unique_ptr<Program> m_program;
};

// Qt Test runs this before each data row, and a failure here skips the row, so the tests may use
// w() without checking it first.
void PrimeCountTest::init()
{
    m_program = std::make_unique<Program>();
    m_program->pressToolbarButton(ToolbarButton::Count);
    QVERIFY(w() && w()->isLoaded());
}

void PrimeCountTest::cleanup()
{
    m_program.reset();
}

void PrimeCountTest::loadState()
{
    QCOMPARE(w()->windowTitle(), QStringLiteral("Gauss "));
    QCOMPARE(w()->size(), QSize(282, 255));
    QVERIFY(!(w()->outerWindow()->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w()->outerWindow()->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w()->optPair->isChecked());
    QVERIFY(!w()->optDisjoined->isChecked());
    QCOMPARE(w()->cmdClear->text(), QStringLiteral("&Cancel"));
    QCOMPARE(w()->Label9->text(), QStringLiteral("Prime Count"));
    // Focus arrives with the activation of the window, which may take a few more events, so it is
    // polled for.
    QTRY_VERIFY(w()->Text1->hasFocus());
    QCOMPARE(w()->Text1->nextInFocusChain(), w()->Text2);
    QCOMPARE(w()->Text2->nextInFocusChain(), w()->cmdPerform);
}

// A pair is two primes that differ by two. From 1 to 10 the primes are 2, 3, 5 and 7, with the
// pairs 3-5 and 5-7. In disjoined mode a prime belongs to one pair only, so 5 is used up by 3-5
// and one pair remains.
void PrimeCountTest::countsTheExampleIntervals_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<bool>("disjoined");
    QTest::addColumn<QString>("primes");
    QTest::addColumn<QString>("pairs");

    QTest::newRow("1-10") << "1"
                          << "10" << false << "4"
                          << "2";
    QTest::newRow("1-10 disjoined") << "1"
                                    << "10" << true << "4"
                                    << "1";
    QTest::newRow("10 and 1") << "10"
                              << "1" << false << "4"
                              << "2";
    // With at least one prime but no pair, the label holds words instead of a zero.
    QTest::newRow("1-2") << "1"
                         << "2" << false << "1"
                         << "No Pairs.";
    QTest::newRow("1-2 disjoined") << "1"
                                   << "2" << true << "1"
                                   << "No Pairs.";
    QTest::newRow("3-7") << "3"
                         << "7" << false << "3"
                         << "2";
    QTest::newRow("3-7 disjoined") << "3"
                                   << "7" << true << "3"
                                   << "1";
    // Both members must lie inside the interval: 3-5 is not counted here because 3 is below the
    // lower endpoint, so both modes give 1.
    QTest::newRow("5-7") << "5"
                         << "7" << false << "2"
                         << "1";
    QTest::newRow("5-7 disjoined") << "5"
                                   << "7" << true << "2"
                                   << "1";
    // Without a single prime the pair label stays empty; "No Pairs." appears only once a prime was
    // found.
    QTest::newRow("8-10, pairs never written") << "8"
                                               << "10" << false << "0"
                                               << "";
    QTest::newRow("1-100") << "1"
                           << "100" << false << "25"
                           << "8";
    // One less than the 8 of the other mode. Of n, n+2 and n+4 one is divisible by 3, so 3, 5, 7
    // is the only run in which two pairs share a prime. The two modes can never differ by more
    // than one, as 35 and 34 below show again.
    QTest::newRow("1-100 disjoined") << "1"
                                     << "100" << true << "25"
                                     << "7";
    QTest::newRow("1-1000") << "1"
                            << "1000" << false << "168"
                            << "35";
    QTest::newRow("1-1000 disjoined") << "1"
                                      << "1000" << true << "168"
                                      << "34";
}

void PrimeCountTest::countsTheExampleIntervals()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(bool, disjoined);
    QFETCH(QString, primes);
    QFETCH(QString, pairs);

    count(lower, upper, disjoined);
    QCOMPARE(w()->lblPrimeCount->text(), primes);
    QCOMPARE(w()->lblPair->text(), pairs);
    QCOMPARE(w()->lblMessage->text(), QStringLiteral("Done"));
    // Input stays locked after a finished count; only a reset opens it again.
    QVERIFY(!w()->Text1->isEnabled());
    QVERIFY(!w()->Text2->isEnabled());
    QVERIFY(!w()->cmdPerform->isEnabled());
}

// Before counting, the endpoints are put in ascending order and written back as plain numbers.
// "0300" and "0020" become "20" in the first box and "300" in the second.
void PrimeCountTest::endpointsAreRewrittenInOrder_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("descending") << "10"
                                << "1"
                                << "1"
                                << "10";
    QTest::newRow("leading zeros") << "007"
                                   << "0100"
                                   << "7"
                                   << "100";
    QTest::newRow("descending with zeros") << "0300"
                                           << "0020"
                                           << "20"
                                           << "300";
}

void PrimeCountTest::endpointsAreRewrittenInOrder()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, first);
    QFETCH(QString, second);
    count(lower, upper);
    QCOMPARE(w()->Text1->text(), first);
    QCOMPARE(w()->Text2->text(), second);
    QCOMPARE(w()->lblLEndpoint->text(), first);
    // While a count runs this label shows the integer reached, so it equals the upper endpoint
    // only at the end.
    QCOMPARE(w()->lblUEndpoint->text(), second);
}

void PrimeCountTest::keyFilterAndClamp()
{
    // Only the digits get through: the letter, space, minus sign and point are dropped, leaving
    // "15".
    QTest::keyClicks(w()->Text1, QStringLiteral("1a -.5"));
    QSignalSpy entered(w()->Text1, &QLineEdit::returnPressed);
    QTest::keyClick(w()->Text1, Qt::Key_Return);
    // Had the shortcut worked, the box would read "1599".
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    QTest::keyClick(w()->Text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w()->Text1->text(), QStringLiteral("15")); // Ctrl+V pasted nothing
    QCOMPARE(entered.count(), 0);                       // Enter never reached the box
    QCOMPARE(w()->lblMessage->text(), QString());

    // Eight nines are still below the limit; the ninth makes 999999999, which is replaced by the
    // limit.
    QTest::keyClicks(w()->Text2, QStringLiteral("999999999"));
    QCOMPARE(w()->Text2->text(), QStringLiteral("214749263"));
    // Another digit would make 2147492639, which is beyond the limit and also beyond a signed
    // 32-bit integer, so the clamp has to cope with that as well.
    QTest::keyClicks(w()->Text2, QStringLiteral("9"));
    QCOMPARE(w()->Text2->text(), QStringLiteral("214749263"));

    // The limit itself is a valid entry and must come through unchanged.
    w()->Text2->clear();
    QTest::keyClicks(w()->Text2, QStringLiteral("214749263"));
    QCOMPARE(w()->Text2->text(), QStringLiteral("214749263"));
    // No length limit: leading zeros may run long, the value is what counts.
    w()->Text1->clear();
    QTest::keyClicks(w()->Text1, QStringLiteral("0000000000000012"));
    QCOMPARE(w()->Text1->text(), QStringLiteral("0000000000000012"));
}

// An entry is judged by its value, so "000" counts as zero. focusLower names the box at fault,
// which is the one that gets the focus.
void PrimeCountTest::emptyOrZeroEntriesClearBoth_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<bool>("focusLower");
    QTest::newRow("lower empty") << ""
                                 << "5" << true;
    QTest::newRow("lower zero") << "0"
                                << "5" << true;
    QTest::newRow("upper zero") << "5"
                                << "0" << false;
    QTest::newRow("upper 000") << "5"
                               << "000" << false;
    QTest::newRow("upper empty") << "5"
                                 << "" << false;
}

// One bad entry clears both boxes, even the good one, and no count starts: the labels stay empty
// and Perform stays enabled for another try.
void PrimeCountTest::emptyOrZeroEntriesClearBoth()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(bool, focusLower);
    count(lower, upper);
    QCOMPARE(w()->Text1->text(), QString());
    QCOMPARE(w()->Text2->text(), QString());
    QVERIFY((focusLower ? w()->Text1 : w()->Text2)->hasFocus());
    QVERIFY(w()->cmdPerform->isEnabled());
    QCOMPARE(w()->lblPrimeCount->text(), QString());
    QCOMPARE(w()->lblMessage->text(), QString());
}

// "1" and "01" are equal by value, and the answer is 0 primes and 0 pairs at once. Unlike other
// equal endpoints, this case leaves Perform enabled while the boxes are locked, so a second click
// must give the same answer and leave "01" as typed.
void PrimeCountTest::bothEndpointsOne()
{
    count(QStringLiteral("1"), QStringLiteral("01"));
    QCOMPARE(w()->lblPrimeCount->text(), QStringLiteral("0"));
    QCOMPARE(w()->lblPair->text(), QStringLiteral("0"));
    QVERIFY(!w()->Text1->isEnabled());
    QVERIFY(!w()->Text2->isEnabled());
    QVERIFY(w()->cmdPerform->isEnabled());
    QCOMPARE(w()->lblMessage->text(), QString());
    click(w()->cmdPerform);
    QCOMPARE(w()->lblPrimeCount->text(), QStringLiteral("0"));
    QCOMPARE(w()->Text2->text(), QStringLiteral("01"));
}

void PrimeCountTest::equalEndpointsAnsweredAtOnce_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("answer");
    QTest::newRow("2") << "2"
                       << "2"
                       << "1";
    QTest::newRow("7") << "7"
                       << "7"
                       << "1";
    // Equal endpoints skip the rewriting, so the leading zeros stay. The answer is 0 because 9 is
    // 3 times 3.
    QTest::newRow("9, not rewritten") << "0009"
                                      << "9"
                                      << "0";
    // A prime close to the upper limit, followed by the limit itself, which is not prime.
    QTest::newRow("214749239") << "214749239"
                               << "214749239"
                               << "1";
    QTest::newRow("214749263") << "214749263"
                               << "214749263"
                               << "0";
}

// A single number is answered without a count: no "Done", no endpoint labels, and "0" for the
// pairs where a real count would write "No Pairs." or nothing. Perform is locked afterwards.
void PrimeCountTest::equalEndpointsAnsweredAtOnce()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, answer);
    count(lower, upper);
    QCOMPARE(w()->lblPrimeCount->text(), answer);
    QCOMPARE(w()->lblPair->text(), QStringLiteral("0"));
    QCOMPARE(w()->lblMessage->text(), QString());
    QCOMPARE(w()->lblLEndpoint->text(), QString());
    QCOMPARE(w()->Text1->text(), lower);
    QVERIFY(!w()->Text1->isEnabled());
    QVERIFY(!w()->cmdPerform->isEnabled());
}

void PrimeCountTest::countingThenDone()
{
    QStringList messages;
    QList<int> primeCounts;
    QList<int> reached;
    // Makes each yield run events, so the sampler gets a turn between candidates. It has to be set
    // before count(), which does not return until the count is over.
    ui::testing::setYieldOnEveryCall(true);
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this, [&] {
        messages << w()->lblMessage->text();
        // toInt() gives 0 for a label still empty, so samples taken before the first result fit
        // the ascending order checked below.
        primeCounts << w()->lblPrimeCount->text().toInt();
        reached << w()->lblUEndpoint->text().toInt();
        QCOMPARE(w()->lblLEndpoint->text(), QStringLiteral("1"));
        QVERIFY(!w()->Text1->isEnabled());
    });
    sampler.start(0);
    count(QStringLiteral("1"), QStringLiteral("3000"));
    sampler.stop();
    // Without enough samples the next checks would prove nothing, since an empty list is sorted
    // and matches its own size.
    QVERIFY(messages.size() > 10);
    QVERIFY(messages.count(QStringLiteral("Counting")) == messages.size());
    QVERIFY(std::is_sorted(primeCounts.begin(), primeCounts.end()));
    QVERIFY(std::is_sorted(reached.begin(), reached.end()));
    QCOMPARE(w()->lblMessage->text(), QStringLiteral("Done"));
    QCOMPARE(w()->lblUEndpoint->text(), QStringLiteral("3000"));
    QCOMPARE(w()->lblPrimeCount->text(), QStringLiteral("430"));

    // Typing is impossible until a reset.
    QTest::keyClicks(w()->Text1, QStringLiteral("5"));
    QCOMPARE(w()->Text1->text(), QStringLiteral("1"));
    click(w()->cmdClear);
    verifyReady();
}

void PrimeCountTest::countsReadWhileCounting_data()
{
    QTest::addColumn<bool>("everyYield");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<bool>("disjoined");
    QTest::newRow("every yield, from 1") << true << 1 << 40 << false;
    // From 8 the first prime is 11, so several samples show a prime count of 0 together with an
    // empty pair label.
    QTest::newRow("every yield, from 8, disjoined") << true << 8 << 40 << true;
    QTest::newRow("paced, small candidates") << false << 1 << Highest << false;
    QTest::newRow("paced, large candidates, disjoined") << false << 200000000 << Highest << true;
}

// Whatever reads the window while a count runs, in the events of its
// yields (a screen reader, a test, the user), finds the counts of every
// candidate up to the integer reached, as the labels show them at the end:
// no primes until a candidate from 2 on was tested, no pairs until a prime
// was found.
void PrimeCountTest::countsReadWhileCounting()
{
    QFETCH(bool, everyYield);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(bool, disjoined);
    // The paced rows run up to Highest, so they are cancelled after this many samples.
    constexpr int PacedSamples = 12;
    struct Shown {
        QString reached;
        QString primes;
        QString pairs;
    };
    QList<Shown> samples;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        // Perform is disabled for as long as a count runs, which makes it the sign that one is
        // under way. It also ends the sampling after the Cancel below, so the list stays at
        // exactly PacedSamples.
        if (w()->cmdPerform->isEnabled())
            return; // not counting yet
        // Taken before the Cancel, which empties the labels.
        samples << Shown{w()->lblUEndpoint->text(), w()->lblPrimeCount->text(), w()->lblPair->text()};
        if (!everyYield && samples.size() == PacedSamples)
            click(w()->cmdClear);
    });
    ui::testing::setYieldOnEveryCall(everyYield);
    probe.start(0);
    count(QString::number(lower), QString::number(upper), disjoined);
    probe.stop();
    QCOMPARE(w()->lblMessage->text(), everyYield ? QStringLiteral("Done") : QString());
    // Every yield ran events, before each candidate; or, paced, a few slices.
    QVERIFY2(samples.size() >= (everyYield ? upper - lower : PacedSamples),
             qPrintable(QString::number(samples.size())));

    for (const Shown& shown : samples) {
        // The yield before the first candidate comes before any result, so nothing may be shown
        // yet.
        if (shown.reached.isEmpty()) {
            QCOMPARE(shown.primes, QString());
            QCOMPARE(shown.pairs, QString());
            continue;
        }
        const int reached = shown.reached.toInt();
        // Yields come before a candidate is tested, so the upper endpoint itself is never seen as
        // reached during a count.
        QVERIFY(reached >= lower && reached < upper);
        const testsupport::PrimeCounts expected = testsupport::countPrimes(lower, reached, disjoined);
        const QString primes = reached < 2 ? QString() : QString::number(expected.primes);
        // From 8, for example, reaching 10 gives no prime and an empty label, reaching 11 gives
        // "No Pairs.", and reaching 13 gives "1".
        const QString pairs = expected.primes == 0  ? QString()
                              : expected.pairs == 0 ? QStringLiteral("No Pairs.")
                                                    : QString::number(expected.pairs);
        QCOMPARE(shown.primes, primes);
        QCOMPARE(shown.pairs, pairs);
    }
}

void PrimeCountTest::stoppingACount_data()
{
    QTest::addColumn<Stop>("how");
    QTest::addColumn<bool>("everyYield");
    const std::pair<const char*, Stop> stops[] = {
        {"Cancel", Stop::Cancel}, {"T", Stop::DisjoinedOption},  {"F after T", Stop::PairOption},
        {"Quit", Stop::Quit},     {"close box", Stop::CloseBox}, {"main window closing", Stop::MainWindowClosed},
        {"Exit", Stop::Exit},
    };
    // Each way of stopping runs twice, as the yields fall at quite different points in the two
    // pacings.
    for (const auto& [name, how] : stops) {
        QTest::addRow("%s, every yield", name) << how << true;
        QTest::addRow("%s, paced", name) << how << false;
    }
}

// Well into a count: a reset clears the window, a closing leaves it as it
// was; either way the count examines no further candidate and writes
// nothing more. Every yield running events, a count yields before each
// candidate; paced, as in use, it yields once for many, and must still
// stop at the first after the events that stopped it.
void PrimeCountTest::stoppingACount()
{
    QFETCH(Stop, how);
    QFETCH(bool, everyYield);
    // Turns null when the window is deleted, which lets the test tell a closed window from a
    // destroyed one.
    QPointer<frmPrimeCount> running = w();
    QStringList captionsAtStop;
    // Stays at -1 if the stop never took place, so the later comparison with 0 also proves that it
    // did.
    int yieldsAfterStop = -1;
    QTimer watcher;
    const auto stopNow = [&] {
        QCOMPARE(running->lblMessage->text(), QStringLiteral("Counting"));
        QVERIFY(running->lblUEndpoint->text().toInt() > 500);
        stop(how);
        // Read after the stop, since a reset has by then emptied the labels, and this is the state
        // that must not change any more.
        captionsAtStop = captions(running);
        yieldsAfterStop = 0;
        // Started only after the stop, this timer fires if the count lets events run again, which
        // would mean that it went on.
        connect(&watcher, &QTimer::timeout, this, [&] { ++yieldsAfterStop; });
        watcher.start(0);
    };
    QTimer starter;
    if (everyYield) {
        // With a yield before each candidate from 1 on, the thousandth falls near candidate 1000,
        // well past the 500 that stopNow asks for.
        duringYield(1000, stopNow);
    } else {
        connect(&starter, &QTimer::timeout, this, [&] {
            // Checked in every yield that runs events; a paced count may pass many candidates
            // between two of them, so no exact position can be expected.
            if (running->cmdPerform->isEnabled() || running->lblUEndpoint->text().toInt() <= 500)
                return; // not well into a count yet
            starter.stop();
            stopNow();
        });
        starter.start(0);
    }
    count(QStringLiteral("1"), QStringLiteral("214749263"), how == Stop::PairOption);
    // Must come before anything else that runs events, or those would be counted as yields of the
    // stopped count.
    watcher.stop();
    QCOMPARE(yieldsAfterStop, 0);
    // The window must outlive the count that is still running inside it; its deletion is seen only
    // after settle() below.
    QVERIFY(running);
    QCOMPARE(captions(running), captionsAtStop);

    const bool reset = how == Stop::Cancel || how == Stop::DisjoinedOption || how == Stop::PairOption;
    if (reset) {
        verifyReady();
        // The next count uses the mode chosen.
        QCOMPARE(w()->optDisjoined->isChecked(), how == Stop::DisjoinedOption);
        QTest::keyClicks(w()->Text1, QStringLiteral("1"));
        QTest::keyClicks(w()->Text2, QStringLiteral("10"));
        click(w()->cmdPerform);
        // From 1 to 10 the two modes give 1 and 2, so the figure shows which one was really used.
        QCOMPARE(w()->lblPair->text(), how == Stop::DisjoinedOption ? QStringLiteral("1") : QStringLiteral("2"));
        return;
    }

    // A closing unloads and hides the window but leaves its labels as they were, so the message
    // still reads "Counting".
    QVERIFY(!running->isLoaded());
    QVERIFY(!running->outerWindow()->isVisible());
    QCOMPARE(running->lblMessage->caption(), QStringLiteral("Counting"));
    const bool mainStays = how == Stop::Quit || how == Stop::CloseBox;
    QCOMPARE(m_program->main().isVisible(), mainStays);
    QCOMPARE(ui::programEnding(), how == Stop::Exit);
    settle();
    QVERIFY(!running);
    if (how == Stop::Exit) {
        // Once the program is ending, the toolbar must not bring up a loaded window again.
        m_program->toolbarAction(ToolbarButton::Count)->trigger();
        QVERIFY(!w() || !w()->isLoaded());
    } else if (mainStays) {
        // Reopening gives a new window with the default mode and empty boxes, with nothing left
        // from the closed one.
        m_program->pressToolbarButton(ToolbarButton::Count);
        QVERIFY(w()->isLoaded());
        QVERIFY(w()->optPair->isChecked());
        QCOMPARE(w()->Text1->text(), QString());
        QCOMPARE(w()->lblMessage->text(), QString());
    }
}

// Within one yield of a running count: a reset, new endpoints, Perform. The
// new count runs to its end inside that yield; the one it interrupted must
// stop, though the new count cleared StopRequested, and write nothing more.
void PrimeCountTest::aResetAndANewCountWithinOneYield_data()
{
    QTest::addColumn<Stop>("how");
    QTest::newRow("Cancel") << Stop::Cancel;
    QTest::newRow("T") << Stop::DisjoinedOption;
    QTest::newRow("F after T") << Stop::PairOption;
}

void PrimeCountTest::aResetAndANewCountWithinOneYield()
{
    QFETCH(Stop, how);
    // Registered before the outer count starts, because the hook runs inside that count's yield.
    // By the time it returns, the inner count has already written "Done".
    duringNextYield([&] {
        ui::testing::setYieldOnEveryCall(false);
        stop(how);
        QTest::keyClicks(w()->Text1, QStringLiteral("1"));
        QTest::keyClicks(w()->Text2, QStringLiteral("10"));
        click(w()->cmdPerform);
        QCOMPARE(w()->lblMessage->text(), QStringLiteral("Done"));
    });
    count(QStringLiteral("1"), QStringLiteral("20000"), how == Stop::PairOption);
    // Gives the interrupted count a last chance to write before the labels are read.
    settle();
    QCOMPARE(w()->Text1->text(), QStringLiteral("1"));
    QCOMPARE(w()->Text2->text(), QStringLiteral("10"));
    QCOMPARE(w()->lblLEndpoint->text(), QStringLiteral("1"));
    // These are the results of the inner count from 1 to 10. Had the outer one gone on, its larger
    // interval would show here.
    QCOMPARE(w()->lblUEndpoint->text(), QStringLiteral("10"));
    QCOMPARE(w()->lblPrimeCount->text(), QStringLiteral("4"));
    QCOMPARE(w()->lblPair->text(), how == Stop::DisjoinedOption ? QStringLiteral("1") : QStringLiteral("2"));
    QCOMPARE(w()->lblMessage->text(), QStringLiteral("Done"));
}

void PrimeCountTest::eventsRunEverySliceOfACount_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::newRow("small candidates") << 1 << Highest;
    QTest::newRow("large candidates") << 100000000 << Highest;
}

// A pending event waits a few milliseconds at most while a count runs, so
// that the window answers input at once. The gaps between the yields that
// run events are measured with a timer firing in each of them; their median
// must stay within ten slices of 5 ms, which a busy machine keeps and a
// slice of a tenth of a second or more does not.
void PrimeCountTest::eventsRunEverySliceOfACount()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    constexpr int Gaps = 60;
    constexpr qint64 MedianBoundMs = 50;
    QList<qint64> gaps;
    QElapsedTimer clock;
    // Below zero until the first firing, which only starts the clock, so the time spent typing is
    // not taken for a gap.
    qint64 last = -1;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        if (w()->cmdPerform->isEnabled())
            return; // not counting yet
        if (last < 0) {
            clock.start();
        } else {
            gaps << clock.elapsed() - last;
            // The time limit ends the run on a slow machine that would take too long to collect
            // all the gaps.
            if (gaps.size() == Gaps || clock.elapsed() > 2000) {
                probe.stop();
                click(w()->cmdClear);
            }
        }
        // Read at the end of the handler, so a gap does not include the handler's own work.
        last = clock.elapsed();
    });
    probe.start(0);
    count(QString::number(lower), QString::number(upper));
    probe.stop();
    // Keeps the median meaningful and the list from being empty when it is indexed below.
    QVERIFY2(gaps.size() >= 5, qPrintable(QString::number(gaps.size())));
    QVERIFY(w()->cmdPerform->isEnabled()); // stopped by the Cancel
    std::sort(gaps.begin(), gaps.end());
    // The upper middle of the sorted gaps, index 30 of 60. A median lets a few long pauses of a
    // busy machine pass, where a maximum would fail.
    const qint64 median = gaps.at(gaps.size() / 2);
    QVERIFY2(median <= MedianBoundMs,
             qPrintable(QStringLiteral("median gap %1 ms, longest %2 ms").arg(median).arg(gaps.last())));
}

// The rows outside a count are the yardstick: the same loop must repaint equally well when it is
// started from inside one.
void PrimeCountTest::aLoopNestedInACountRepaints_data()
{
    QTest::addColumn<NestedLoop>("loop");
    QTest::addColumn<bool>("inCount");
    QTest::newRow("event loop, outside a handler") << NestedLoop::EventLoop << false;
    QTest::newRow("event loop, inside a count") << NestedLoop::EventLoop << true;
    QTest::newRow("menu, outside a handler") << NestedLoop::Menu << false;
    QTest::newRow("menu, inside a count") << NestedLoop::Menu << true;
}

// A loop started by an event inside a count's yield (a context menu, a
// drag) waits for input like the main loop: the windows repaint while it
// runs, as they do outside any handler, not only once it ends.
void PrimeCountTest::aLoopNestedInACountRepaints()
{
    QFETCH(NestedLoop, loop);
    QFETCH(bool, inCount);
    constexpr int Wanted = 10;
    RepaintingWindow other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    int paints = -1;
    qint64 elapsed = 0;
    auto runNestedLoop = [&] {
        // Cleared so that only repaints made during the nested loop count.
        other.paints = 0;
        QElapsedTimer clock;
        clock.start();
        QEventLoop eventLoop;
        QMenu menu;
        menu.addAction(QStringLiteral("Copy"));
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            // Ten repaints requested 5 ms apart need about 50 ms. The two-second limit makes a
            // loop that does not repaint fail the final check instead of hanging the test.
            if (other.paints < Wanted && clock.elapsed() < 2000)
                return;
            if (loop == NestedLoop::Menu)
                menu.close();
            else
                eventLoop.quit();
        });
        // Must be running before the loop starts, as both exec() calls block until this timer ends
        // them.
        poll.start(5);
        if (loop == NestedLoop::Menu)
            menu.exec(w()->mapToGlobal(QPoint(10, 10)));
        else
            eventLoop.exec();
        paints = other.paints;
        elapsed = clock.elapsed();
    };

    if (inCount) {
        QTimer starter;
        connect(&starter, &QTimer::timeout, this, [&] {
            if (w()->cmdPerform->isEnabled())
                return; // not counting yet
            // Stopped first, since the nested loop delivers timers too and would otherwise start
            // another one inside itself.
            starter.stop();
            runNestedLoop();
            // Without this the count would run on towards Highest.
            click(w()->cmdClear);
        });
        starter.start(0);
        count(QStringLiteral("1"), QString::number(Highest));
        QCOMPARE(w()->lblMessage->text(), QString()); // stopped by the Cancel
    } else {
        runNestedLoop();
    }
    QVERIFY2(paints >= Wanted, qPrintable(QStringLiteral("%1 repaints in %2 ms").arg(paints).arg(elapsed)));
}

// Pasted text reaches the box unfiltered, so Perform has to deal with entries that typing cannot
// produce.
void PrimeCountTest::pastedEntries_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("primes");
    QTest::newRow("not a number") << "5abc"
                                  << "10"
                                  << "Error."
                                  << "";
    // Below the smallest signed 32-bit integer, -2147483648, and so refused. The two spaces in the
    // message are part of the expected text.
    QTest::newRow("beyond 32 bits") << "-3000000000"
                                    << "10"
                                    << "Endpoint  is out of range. Enter a number less than the present one."
                                    << "";
    // Negative numbers that fit are counted through; the primes found are 2, 3, 5 and 7.
    QTest::newRow("negative lower") << "-20"
                                    << "10"
                                    << "Done"
                                    << "4";
    // The value is brought down to the limit and so becomes the upper endpoint: the count runs
    // from 214749000 to 214749263.
    QTest::newRow("huge value is clamped") << "1e300"
                                           << "214749000"
                                           << "Done"
                                           << "12";
}

void PrimeCountTest::pastedEntries()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, message);
    QFETCH(QString, primes);
    QApplication::clipboard()->setText(lower);
    // Calls the slot directly because the key filter swallows Ctrl+V.
    w()->Text1->paste();
    QTest::keyClicks(w()->Text2, upper);
    click(w()->cmdPerform);
    QCOMPARE(w()->lblMessage->text(), message);
    QCOMPARE(w()->lblPrimeCount->text(), primes);
    // Perform is locked after an error just as after a finished count, so Cancel is the way back
    // in either case.
    QVERIFY(!w()->cmdPerform->isEnabled());
    click(w()->cmdClear);
    verifyReady();
}

void PrimeCountTest::countsMatchASieve()
{
    // A fixed seed repeats the same intervals on every run, so a failure can be reproduced.
    QRandomGenerator random(5001);
    for (int i = 0; i < 40; ++i) {
        const int length = int(random.bounded(1, 20000));
        // The first four rounds end exactly at Highest, the others below it. The length is at
        // least 1, so the shortcut for equal endpoints is never taken.
        const int lower = i < 4 ? Highest - length : int(random.bounded(1, Highest - length));
        const int upper = lower + length;
        const bool disjoined = random.bounded(2) == 1;
        const testsupport::PrimeCounts expected = testsupport::countPrimes(lower, upper, disjoined);
        count(QString::number(lower), QString::number(upper), disjoined);
        QCOMPARE(w()->lblPrimeCount->text(), QString::number(expected.primes));
        QCOMPARE(w()->lblPair->text(),
                 expected.pairs == 0 ? QStringLiteral("No Pairs.") : QString::number(expected.pairs));
        // Empties and unlocks the boxes, into which the next round types.
        click(w()->cmdClear);
    }
}

// The macro supplies a main() with the QApplication that widgets need. The moc file is included
// after it because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PrimeCountTest)
#include "tst_primecount.moc"
