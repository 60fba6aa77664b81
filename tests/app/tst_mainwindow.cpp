#include "support/TestSupport.h"

#include "app/Program.h"
#include "ui/Form.h"
#include "ui/Services.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

using testsupport::click;
using testsupport::Program;
using testsupport::pressToolbarButton;
using testsupport::runningMainWindow;
using testsupport::settle;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void toolbarButtons_data();
    void toolbarButtons();
    void buttonOneBringsTheOpenWindowForwardUnchanged();
    void buttonOneReopensAFreshWindowAfterQuit();
    void closingTheMainWindowUnloadsItsChildren();
    void programEndsWithStatusZero_data();
    void programEndsWithStatusZero();
};

void MainWindowTest::startState()
{
    Program program;
    MDIForm1& main = program.main();
    QCOMPARE(main.windowTitle(), QStringLiteral("Quorin Prime 1.1.5"));
    QVERIFY(main.isMaximized());
    QCOMPARE(main.mdiArea->background().color(), QColor(0x40, 0x40, 0x40));
    QCOMPARE(main.Toolbar1->actions().size(), 5);

    frmPrimeFactorization* f = program.factorization();
    QVERIFY(f && f->isLoaded());
    QCOMPARE(main.mdiArea->activeSubWindow(), f->frame());
    QCOMPARE(f->frame()->windowTitle(), QStringLiteral("Euclid"));
    QCOMPARE(f->Text1->text(), QString());
    QVERIFY(f->Text1->hasFocus());
    // Centred in the client area, with a minimize button and no maximize button.
    const QRect client = main.mdiArea->viewport()->rect();
    QVERIFY(qAbs(f->frame()->geometry().center().x() - client.center().x()) <= 1);
    QVERIFY(f->frame()->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(f->frame()->windowFlags() & Qt::WindowMaximizeButtonHint));
}

void MainWindowTest::toolbarButtons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("1") << 1 << "Factorization  " << "Factorization into Prime Factors";
    QTest::newRow("2") << 2 << "List   " << "List of Prime Numbers [2 - 214749239]";
    QTest::newRow("3") << 3 << "Count" << "Prime Count [1 - 214749263]";
    QTest::newRow("4") << 4 << "About" << "Quorin Prime Info";
    QTest::newRow("5") << 5 << "Exit" << "Exit Quorin Prime";
}

void MainWindowTest::toolbarButtons()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    Program program;
    QAction* action = program.toolbarAction(index);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->iconText(), caption);
    QCOMPARE(action->toolTip(), toolTip);
    QCOMPARE(program.main().Toolbar1->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

void MainWindowTest::buttonOneBringsTheOpenWindowForwardUnchanged()
{
    Program program;
    frmPrimeFactorization* f = program.factorization();
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    f->frame()->showMinimized();
    program.pressToolbarButton(1);
    QCOMPARE(program.factorization(), f);
    QCOMPARE(f->Text1->text(), QStringLiteral("12"));
    QVERIFY(!f->frame()->isMinimized());
    QCOMPARE(program.main().mdiArea->activeSubWindow(), f->frame());
}

void MainWindowTest::buttonOneReopensAFreshWindowAfterQuit()
{
    Program program;
    QPointer<frmPrimeFactorization> first = program.factorization();
    QTest::keyClicks(first->Text1, QStringLiteral("12"));
    click(first->cmdExit);
    QVERIFY(!first->frame()->isVisible());
    settle();
    QVERIFY(!first);
    program.pressToolbarButton(1);
    QVERIFY(program.factorization()->isLoaded());
    QCOMPARE(program.factorization()->Text1->text(), QString());
    QTRY_VERIFY(program.factorization()->Text1->hasFocus());
}

void MainWindowTest::closingTheMainWindowUnloadsItsChildren()
{
    Program program;
    QPointer<frmPrimeFactorization> f = program.factorization();
    program.main().close();
    QVERIFY(!program.main().isVisible());
    QVERIFY(!f->isLoaded());
    settle();
    QVERIFY(!f);
}

void MainWindowTest::programEndsWithStatusZero_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Exit") << 0;
    QTest::newRow("main window closed") << 1;
    QTest::newRow("Exit during a factorization") << 2;
}

// The whole program, from start-up to its end, in this process.
void MainWindowTest::programEndsWithStatusZero()
{
    QFETCH(int, how);
    ui::testing::resetProgramEnd();
    bool acted = false;
    QTimer::singleShot(0, [&] {
        MDIForm1* main = runningMainWindow();
        QVERIFY(main && main->isMaximized());
        QVERIFY(main->factorization && main->factorization->isLoaded());
        acted = true;
        if (how == 0) {
            pressToolbarButton(main, 5);
        } else if (how == 1) {
            main->close();
        } else {
            testsupport::duringNextYield([main] { pressToolbarButton(main, 5); });
            QTest::keyClicks(main->factorization->Text1, QStringLiteral("999999937"));
            QTest::keyClick(main->factorization->Text1, Qt::Key_Return);
        }
    });
    QCOMPARE(runQuorinPrime(), 0);
    QVERIFY(acted);
    QVERIFY(!runningMainWindow());
    QVERIFY(ui::Form::allForms().isEmpty());
    ui::testing::setYieldOnEveryCall(false);
    ui::testing::resetProgramEnd();
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
