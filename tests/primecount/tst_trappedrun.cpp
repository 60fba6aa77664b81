#include "primecount/TrappedRun.h"

#include <QtTest>

#include <climits>

using numeric::Int32;

// One trap around a run of candidates must do what a trap around each did:
// every candidate is tried once and in order, each failure is reported once
// with its own message, and the run goes on after it, also when it fails
// at either end.
class TrappedRunTest : public QObject {
    Q_OBJECT
private slots:
    void eachFailureReportedAndTheRunGoesOn_data();
    void eachFailureReportedAndTheRunGoesOn();
};

void TrappedRunTest::eachFailureReportedAndTheRunGoesOn_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // The candidates that throw: an overflow where even, a type mismatch
    // where odd.
    QTest::addColumn<QList<int>>("failing");

    QTest::newRow("none fails") << 5 << 12 << QList<int>{};
    QTest::newRow("the first") << 5 << 12 << QList<int>{5};
    QTest::newRow("the last") << 5 << 12 << QList<int>{12};
    QTest::newRow("two inside, side by side") << 5 << 12 << QList<int>{8, 9};
    QTest::newRow("every one") << 5 << 9 << QList<int>{5, 6, 7, 8, 9};
    QTest::newRow("a run of one, failing") << 7 << 7 << QList<int>{7};
    QTest::newRow("ending at the largest integer") << INT_MAX - 3 << INT_MAX << QList<int>{INT_MAX - 1, INT_MAX};
    QTest::newRow("below zero") << -3 << 2 << QList<int>{-2, 0};
}

void TrappedRunTest::eachFailureReportedAndTheRunGoesOn()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, failing);
    const numeric::TrapMessages messages{QStringLiteral("overflow"), QStringLiteral("other")};

    QList<Int32> tried;
    QStringList reports;
    QStringList expectedReports;
    primecount::forEachTrapped(
        first, last,
        [&](Int32 c) {
            tried << c;
            if (!failing.contains(c))
                return;
            reports << QStringLiteral("at %1:").arg(c);
            if (c % 2 == 0)
                throw numeric::RuntimeError(numeric::Overflow);
            throw numeric::RuntimeError(numeric::TypeMismatch);
        },
        messages, [&](const QString& message) { reports.last() += message; });

    QList<Int32> expectedTried;
    for (qint64 c = first; c <= last; ++c) {
        expectedTried << Int32(c);
        if (failing.contains(int(c)))
            expectedReports << QStringLiteral("at %1:%2").arg(c).arg(c % 2 == 0 ? "overflow" : "other");
    }
    QCOMPARE(tried, expectedTried);
    QCOMPARE(reports, expectedReports);
}

QTEST_MAIN(TrappedRunTest)
#include "tst_trappedrun.moc"
