// What a screen reader is told without asking, through the real windows:
// each result and message as an announcement, in order and once, and the
// labels' changing texts paced for a listener.

#include "support/TestSupport.h"

#include "factor/frmPrimeFactorization.h"
#include "numeric/KernelHooks.h"
#include "primecount/frmPrimeCount.h"
#include "primelist/frmPrimeList.h"
#include "ui/ServiceHooks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <memory>

using testsupport::click;
using testsupport::Program;

namespace {

// A step a row takes in a window: "click:" and a button's name, a key
// ("Enter", "Tab", "Alt+P") or text typed where the focus is.
void press(QWidget* window, const QString& step)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    if (step.startsWith(QLatin1String("click:")))
        click(window->findChild<QAbstractButton*>(step.mid(6)));
    else if (step == QLatin1String("Enter"))
        QTest::keyClick(target, Qt::Key_Return);
    else if (step == QLatin1String("Tab"))
        QTest::keyClick(target, Qt::Key_Tab);
    else if (step.startsWith(QLatin1String("Alt+")))
        QTest::keyClick(target, step.back().toLower().toLatin1(), Qt::AltModifier);
    else
        QTest::keyClicks(target, step);
}

} // namespace

class AnnouncementsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void resultsAndMessagesAreAnnounced_data();
    void resultsAndMessagesAreAnnounced();
    void stoppingACountIsAnnounced();
    void aLongCountIsAnnouncedNowAndThen();
    void labelTextsArePacedForListeners();
    void aWindowBeingBuiltTellsNothing();

private:
    QStringList announced() const { return m_announced; }

    std::unique_ptr<Program> m_program;
    QStringList m_announced;
    QList<std::pair<QObject*, QString>> m_texts;
};

void AnnouncementsTest::init()
{
    m_program = std::make_unique<Program>();
    m_announced.clear();
    m_texts.clear();
    ui::testing::watchAssistiveEvents([this](QAccessibleEvent& event) {
        if (event.type() == QAccessible::ObjectShow) {
            QAccessibleInterface* notice = event.accessibleInterface();
            QVERIFY(notice && notice->role() == QAccessible::Notification);
            m_announced << notice->text(QAccessible::Name);
        } else if (event.type() == QAccessible::TextUpdated) {
            m_texts << std::pair{event.object(), static_cast<QAccessibleTextUpdateEvent&>(event).textInserted()};
        }
    });
}

void AnnouncementsTest::cleanup()
{
    numeric::testing::setDispatchedKernel(numeric::fastestSupportedKernel());
    ui::testing::watchAssistiveEvents({});
    m_program.reset();
}

void AnnouncementsTest::resultsAndMessagesAreAnnounced_data()
{
    QTest::addColumn<ToolbarButton>("button");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("heard");
    const QString listing100 =
        QStringLiteral("2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97\n"
                       "Pairs of Twin Primes: (3, 5) (5, 7) (11, 13) (17, 19) (29, 31) (41, 43) (59, 61) (71, 73)\n"
                       "Statistics [ 2 to 97 ] Count: 25 Number of Pairs: 8");
    // A run shorter than a time slice is heard by its result alone: what
    // it showed on the way was never on the screen.
    QTest::newRow("factorization") << ToolbarButton::Factorization << QStringList{"360", "Enter"}
                                   << QStringList{"The prime factors of 360 2 ^ 3  ,  3 ^ 2  ,  5 ^ 1"};
    QTest::newRow("a prime") << ToolbarButton::Factorization << QStringList{"7", "Enter"}
                             << QStringList{"7 is a prime number."};
    QTest::newRow("a rejected entry") << ToolbarButton::Factorization << QStringList{"1", "Enter"}
                                      << QStringList{"Input integers greater than 1."};
    QTest::newRow("a tenth digit") << ToolbarButton::Factorization << QStringList{"1234567890"}
                                   << QStringList{"Maximum 9 digits."};
    QTest::newRow("a refused key after a result")
        << ToolbarButton::Factorization << QStringList{"1", "Enter", "Tab", "x"}
        << QStringList{"Input integers greater than 1.", "Input"};
    QTest::newRow("a listing") << ToolbarButton::List << QStringList{"click:cmdList"} << QStringList{listing100};
    QTest::newRow("the first interval's hint")
        << ToolbarButton::List << QStringList{"click:cmdList", "click:cmdPrevious"}
        << QStringList{listing100, listing100 + "\n>>>>>>"};
    QTest::newRow("a capped entry") << ToolbarButton::List << QStringList{"click:cmdClear", "999999999"}
                                    << QStringList{"Max Lr Endpoint"};
    QTest::newRow("a count") << ToolbarButton::Count << QStringList{"1", "Tab", "1000", "click:cmdPerform"}
                             << QStringList{"Done: Primes 168, Pairs of Twin Primes 35"};
    QTest::newRow("a count without pairs") << ToolbarButton::Count << QStringList{"1", "Tab", "4", "click:cmdPerform"}
                                           << QStringList{"Done: Primes 2, No Pairs."};
    QTest::newRow("a count seen on its way")
        << ToolbarButton::Count << QStringList{"1", "Tab", "20000000", "click:cmdPerform"}
        << QStringList{"Counting", "Done: Primes 1270607, Pairs of Twin Primes 107407"};
    QTest::newRow("equal endpoints") << ToolbarButton::Count << QStringList{"7", "Tab", "7", "click:cmdPerform"}
                                     << QStringList{"Primes 1, Pairs of Twin Primes 0"};
    QTest::newRow("both endpoints 1") << ToolbarButton::Count << QStringList{"1", "Tab", "1", "click:cmdPerform"}
                                      << QStringList{"Primes 0, Pairs of Twin Primes 0"};
}

void AnnouncementsTest::resultsAndMessagesAreAnnounced()
{
    QFETCH(ToolbarButton, button);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, heard);
    if (button != ToolbarButton::Factorization)
        m_program->pressToolbarButton(button);
    QWidget* window = m_program->form(button);
    QTRY_VERIFY(window->isActiveWindow() || QApplication::focusWidget());
    for (const QString& step : steps) {
        press(window, step);
        // Each announcement goes out once events run, as a user's next key waits for them.
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(announced(), heard);
}

// Cancel during a count: the window empties, and the listener hears why.
void AnnouncementsTest::stoppingACountIsAnnounced()
{
    m_program->pressToolbarButton(ToolbarButton::Count);
    frmPrimeCount* count = m_program->main().primeCount;
    QTest::keyClicks(count->Text1, QStringLiteral("1"));
    QTest::keyClicks(count->Text2, QStringLiteral("214749263"));
    testsupport::duringYield(50, [count] { click(count->cmdClear); });
    click(count->cmdPerform);
    QTRY_COMPARE(announced(), (QStringList{"Counting", "Stopped"}));
    QCOMPARE(count->lblMessage->caption(), QString());
}

// A count of several seconds tells its figures on the way, seconds apart,
// and the final ones at its end.
void AnnouncementsTest::aLongCountIsAnnouncedNowAndThen()
{
    // The slowest kernel, so that the whole range outlasts three
    // announcements on the fastest machine.
    numeric::testing::setDispatchedKernel(numeric::DivisionKernel::Plain);
    m_program->pressToolbarButton(ToolbarButton::Count);
    frmPrimeCount* count = m_program->main().primeCount;
    QTest::keyClicks(count->Text1, QStringLiteral("1"));
    QTest::keyClicks(count->Text2, QStringLiteral("214749263"));
    QElapsedTimer clock;
    QList<qint64> at;
    ui::testing::watchAssistiveEvents([&](QAccessibleEvent& event) {
        if (event.type() == QAccessible::ObjectShow) {
            m_announced << event.accessibleInterface()->text(QAccessible::Name);
            at << clock.elapsed();
            if (m_announced.size() == 3)
                click(count->cmdClear);
        }
    });
    clock.start();
    click(count->cmdPerform);
    QTRY_COMPARE_WITH_TIMEOUT(m_announced.size(), 4, 60000);
    QCOMPARE(m_announced.front(), QStringLiteral("Counting"));
    for (int i = 1; i < 3; ++i) {
        QVERIFY2(m_announced.at(i).startsWith(QLatin1String("Counting: Primes ")), qPrintable(m_announced.at(i)));
        QVERIFY(m_announced.at(i).contains(QLatin1String(", Pairs of Twin Primes ")));
        QVERIFY(m_announced.at(i).contains(QLatin1String(", Integer reached ")));
        QVERIFY2(at.at(i) - at.at(i - 1) >= 2900, qPrintable(QString::number(at.at(i) - at.at(i - 1))));
    }
    QCOMPARE(m_announced.back(), QStringLiteral("Stopped"));
}

// A label written many times in a burst is told at once and then once
// more, with its final text, when the program has nothing else to do.
void AnnouncementsTest::labelTextsArePacedForListeners()
{
    frmPrimeFactorization* f = m_program->factorization();
    for (int i = 1; i <= 200; ++i) {
        f->lblResult->setCaption(QString::number(i));
        f->lblResult->flushCaption();
    }
    QList<QString> told;
    for (const auto& [source, text] : m_texts) {
        if (source == f->lblResult)
            told << text;
    }
    QCOMPARE(told, QList<QString>{"1"});
    // The event loop waits for more: what was held goes out first.
    QEventLoop idle;
    QTimer::singleShot(50, &idle, &QEventLoop::quit);
    idle.exec();
    QVERIFY(!m_texts.isEmpty());
    QCOMPARE(m_texts.back(), (std::pair<QObject*, QString>{f->lblResult, "200"}));
    int last = 0;
    for (const auto& [source, text] : m_texts)
        last += source == f->lblResult;
    QCOMPARE(last, 2);
}

// A window's first captions are read when the window appears, not told
// one by one while it is built.
void AnnouncementsTest::aWindowBeingBuiltTellsNothing()
{
    m_texts.clear();
    m_program->pressToolbarButton(ToolbarButton::List);
    QTest::qWait(50);
    QCOMPARE(m_texts.size(), 0);
}

QTEST_MAIN(AnnouncementsTest)
#include "tst_announcements.moc"
