// Opening and closing every window many times, idle and in the middle of
// a computation, leaves nothing behind: no form, no window, no memory
// growth (and, in the sanitizer build, no leak).

#include "support/TestSupport.h"

#include "ui/Form.h"
#include "ui/ServiceHooks.h"

#include <QApplication>
#include <QFile>
#include <QPixmapCache>
#include <QtTest>

#include <malloc.h>

#include <memory>

using testsupport::click;
using testsupport::duringNextYield;
using testsupport::Program;
using testsupport::settle;

namespace {

// Resident memory, less the toolkit's pixmap cache: that one is bounded
// (the style caches a bevel for every new palette until its limit) and
// would hide the growth that matters.
long residentKilobytes()
{
    QPixmapCache::clear();
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

} // namespace

class LifetimeTest : public QObject {
    Q_OBJECT
private slots:
    void openAndCloseLeavesNothing_data();
    void openAndCloseLeavesNothing();
    void closedWithTheMouseOverAResult_data();
    void closedWithTheMouseOverAResult();
};

void LifetimeTest::openAndCloseLeavesNothing_data()
{
    QTest::addColumn<ToolbarButton>("button");
    QTest::addColumn<bool>("computing");
    QTest::newRow("factorization") << ToolbarButton::Factorization << false;
    QTest::newRow("factorization, closed while running") << ToolbarButton::Factorization << true;
    QTest::newRow("prime list") << ToolbarButton::List << false;
    QTest::newRow("prime list, after a listing") << ToolbarButton::List << true;
    QTest::newRow("prime count") << ToolbarButton::Count << false;
    QTest::newRow("prime count, closed while counting") << ToolbarButton::Count << true;
    QTest::newRow("about") << ToolbarButton::About << false;
}

void LifetimeTest::openAndCloseLeavesNothing()
{
    QFETCH(ToolbarButton, button);
    QFETCH(bool, computing);
    Program program;
    MDIForm1& main = program.main();
    main.factorization->Unload();
    settle();
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    // The style caches a bevel for every new palette until the cache is
    // full; kept small, that bounded growth cannot hide the growth that
    // matters, or stand in for it.
    const int cacheLimit = QPixmapCache::cacheLimit();
    QPixmapCache::setCacheLimit(64);
    const auto restoreCache = qScopeGuard([cacheLimit] { QPixmapCache::setCacheLimit(cacheLimit); });

    const int rounds = qEnvironmentVariableIntValue("QUORIN_LIFETIME_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("QUORIN_LIFETIME_ROUNDS")
                           : 500;
    long memoryAfterWarmUp = 0;
    for (int round = 0; round < rounds; ++round) {
        program.pressToolbarButton(button);
        ui::Form* form = nullptr;
        switch (button) {
        case ToolbarButton::Factorization: {
            frmPrimeFactorization* f = main.factorization;
            form = f;
            if (computing) {
                QTest::keyClicks(f->Text1, QStringLiteral("999999937"));
                duringNextYield([f] { click(f->cmdExit); });
                QTest::keyClick(f->Text1, Qt::Key_Return);
            }
            break;
        }
        case ToolbarButton::List: {
            frmPrimeList* l = main.primeList;
            form = l;
            if (computing) {
                click(l->Option3);
                click(l->cmdNext);
            }
            break;
        }
        case ToolbarButton::Count: {
            frmPrimeCount* c = main.primeCount;
            form = c;
            if (computing) {
                QTest::keyClicks(c->Text1, QStringLiteral("1"));
                QTest::keyClicks(c->Text2, QStringLiteral("214749263"));
                duringNextYield([c] { click(c->cmdExit); });
                click(c->cmdPerform);
            }
            break;
        }
        default: form = main.about; break;
        }
        QVERIFY(form && (form->isLoaded() || computing));
        if (form->isLoaded())
            form->outerWindow()->close();
        ui::testing::setYieldOnEveryCall(false);
        settle();
        QCOMPARE(ui::Form::allForms().size(), 0);
        if (round == 100)
            memoryAfterWarmUp = residentKilobytes();
        if (qEnvironmentVariableIsSet("QUORIN_LIFETIME_TRACE") && round % 250 == 0)
            qDebug() << round << residentKilobytes();
    }
    QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsBefore);
    const long growth = residentKilobytes() - memoryAfterWarmUp;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed memory aside; its leak check speaks instead.
    Q_UNUSED(growth);
#else
    QVERIFY2(growth < 1024, qPrintable(QStringLiteral("grew by %1 kB over %2 rounds").arg(growth).arg(rounds - 100)));
#endif
}

void LifetimeTest::closedWithTheMouseOverAResult_data()
{
    QTest::addColumn<ToolbarButton>("button");
    QTest::addColumn<QString>("label");
    QTest::newRow("factorization") << ToolbarButton::Factorization << "lblResult";
    QTest::newRow("prime list") << ToolbarButton::List << "lblResult";
    QTest::newRow("prime count") << ToolbarButton::Count << "lblPrimeCount";
    QTest::newRow("About") << ToolbarButton::About << "lblDescription";
}

// A result label the mouse is over is told the mouse has left while its
// window is being destroyed, when it is a label no more (the sanitizer
// build stops on a call made to it as one).
void LifetimeTest::closedWithTheMouseOverAResult()
{
    QFETCH(ToolbarButton, button);
    QFETCH(QString, label);
    Program program;
    program.pressToolbarButton(button);
    ui::Form* form = program.form(button);
    QVERIFY(form);
    auto* result = form->findChild<QWidget*>(label);
    QVERIFY(result);
    QTest::mouseMove(result, result->rect().center());
    QPointer<QWidget> window = form->outerWindow();
    window->close();
    settle();
    QVERIFY(!window);
    QVERIFY(!ui::Form::allForms().contains(form));
}

QTEST_MAIN(LifetimeTest)
#include "tst_lifetime.moc"
