/*
 * Drives the main window, its toolbar and the child windows as a user would, and checks what is
 * open, active, focused and shown. Most cases build a Program, reach the windows through it and
 * let it go at the end of the case. The last one instead hands runDriven a function that acts
 * while the whole program runs, then inspects what is left. Closing a child unloads it at once but
 * deletes it only by the time settle() returns, so the cases check the unloaded state first,
 * settle, and then expect their QPointer to be null.
 */
#include "support/TestSupport.h"

#include "ui/Form.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

using testsupport::click;
using testsupport::pressToolbarButton;
using testsupport::Program;
using testsupport::runningMainWindow;
using testsupport::settle;

namespace {

// What runs in the program when it is asked to end, and how it is asked.
enum class Running { Nothing, Factorization, Count };
// MainWindowClosed and AboutOkAfterMainWindowClosed both close the main window; the latter has
// About open beforehand and needs a click on its OK to finish.
enum class Ending { Exit, MainWindowClosed, AboutOkAfterMainWindowClosed };

} // namespace

// QTest's data columns carry values by metatype. The macro specializes a Qt template, so it stands
// at global scope and not in the namespace with the enums.
Q_DECLARE_METATYPE(Running)
Q_DECLARE_METATYPE(Ending)

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void toolbarButtons_data();
    void toolbarButtons();
    void buttonOneBringsTheOpenWindowForwardUnchanged();
    void minimizedChildWindow_data();
    void minimizedChildWindow();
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

    // No button was pressed: the factorization window is open, active and focused from the start.
    frmPrimeFactorization* f = program.factorization();
    QVERIFY(f && f->isLoaded());
    QCOMPARE(main.mdiArea->activeSubWindow(), f->outerWindow());
    QCOMPARE(f->outerWindow()->windowTitle(), QStringLiteral("Euclid"));
    QCOMPARE(f->Text1->text(), QString());
    QVERIFY(f->Text1->hasFocus());
    // Centred in the client area, with a minimize button and no maximize button.
    const QRect client = main.mdiArea->viewport()->rect();
    // Only the horizontal centre is compared, within a pixel because QRect::center() rounds. A
    // client 801 wide has its centre at 400; a window 300 wide placed at (801 - 300) / 2 = 250
    // spans 250 to 549 and has its centre at 399.
    QVERIFY(qAbs(f->outerWindow()->geometry().center().x() - client.center().x()) <= 1);
    QVERIFY(f->outerWindow()->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(f->outerWindow()->windowFlags() & Qt::WindowMaximizeButtonHint));
}

// The blanks at the end of a caption count, since the comparison is exact: two after
// "Factorization", three after "List".
void MainWindowTest::toolbarButtons_data()
{
    QTest::addColumn<ToolbarButton>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("1") << ToolbarButton::Factorization << "Factorization  "
                       << "Factorization into Prime Factors";
    QTest::newRow("2") << ToolbarButton::List << "List   "
                       << "List of Prime Numbers [2 - 214749239]";
    QTest::newRow("3") << ToolbarButton::Count << "Count"
                       << "Prime Count [1 - 214749263]";
    QTest::newRow("4") << ToolbarButton::About << "About"
                       << "Quorin Prime Info";
    QTest::newRow("5") << ToolbarButton::Exit << "Exit"
                       << "Exit Quorin Prime";
}

void MainWindowTest::toolbarButtons()
{
    QFETCH(ToolbarButton, button);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    Program program;
    QAction* action = program.toolbarAction(button);
    QCOMPARE(action->text(), caption);
    // A tool button shows the icon text. Left unset, Qt derives it from the text and trims it, so
    // the trailing blanks appear here only if it was set as well.
    QCOMPARE(action->iconText(), caption);
    QCOMPARE(action->toolTip(), toolTip);
    QCOMPARE(program.main().Toolbar1->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

void MainWindowTest::buttonOneBringsTheOpenWindowForwardUnchanged()
{
    Program program;
    frmPrimeFactorization* f = program.factorization();
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    // Minimized first, so that the button has to restore the window and not merely activate it.
    f->outerWindow()->showMinimized();
    program.pressToolbarButton(ToolbarButton::Factorization);
    // The same pointer and the kept "12" show that the form was reused, not reloaded.
    QCOMPARE(program.factorization(), f);
    QCOMPARE(f->Text1->text(), QStringLiteral("12"));
    QVERIFY(!f->outerWindow()->isMinimized());
    QCOMPARE(program.main().mdiArea->activeSubWindow(), f->outerWindow());
}

void MainWindowTest::minimizedChildWindow_data()
{
    QTest::addColumn<ToolbarButton>("button");
    QTest::addColumn<bool>("minimizable");
    QTest::newRow("Euclid") << ToolbarButton::Factorization << true;
    QTest::newRow("Eratosthenes") << ToolbarButton::List << true;
    QTest::newRow("Gauss") << ToolbarButton::Count << false;
}

// Minimized, a child window is a title bar at the bottom of the client area
// that a double click restores; its menu offers only what the window can do.
void MainWindowTest::minimizedChildWindow()
{
    QFETCH(ToolbarButton, button);
    QFETCH(bool, minimizable);
    Program program;
    // Opens the row's window, or brings it forward if it was open from the start; either way it is
    // the active one that the next line picks up.
    program.pressToolbarButton(button);
    auto* frame = qobject_cast<QMdiSubWindow*>(program.main().mdiArea->activeSubWindow());
    QVERIFY(frame);
    const QSize normalSize = frame->size();

    QStringList offered;
    auto* menu = frame->systemMenu();
    // Emitted by hand so that whatever adjusts the menu as it opens has run, without a popup on
    // the screen.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        // Hidden entries are left out but disabled ones count, which is why Restore is expected
        // although the window is not minimized yet.
        if (action->isVisible() && !action->isSeparator())
            offered << action->text().remove(QLatin1Char('&'));
    }
    const QStringList expected =
        minimizable ? QStringList{"Restore", "Move", "Minimize", "Close"} : QStringList{"Move", "Close"};
    QCOMPARE(offered, expected);
    if (!minimizable)
        return;

    frame->showMinimized();
    settle();
    QVERIFY(frame->isMinimized());
    QVERIFY(frame->isVisible());
    const QRect client = program.main().mdiArea->viewport()->rect();
    QVERIFY2(frame->width() >= 100 && frame->height() >= frame->fontMetrics().height(),
             qPrintable(QStringLiteral("%1 x %2").arg(frame->width()).arg(frame->height())));
    QVERIFY(client.contains(frame->geometry()));
    // Together with the check above, this puts the bottom edge in the last three pixel rows: in a
    // client 600 high, 597 to 599.
    QVERIFY(frame->geometry().bottom() >= client.bottom() - 2);

    const QPoint onTitle(frame->width() / 2, frame->height() / 2);
    // The pointer comes to rest on the title bar first, as a hand moves it.
    QMouseEvent hover(QEvent::MouseMove, onTitle, frame->mapToGlobal(onTitle), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(frame, &hover);
    QTest::mouseDClick(frame, Qt::LeftButton, {}, onTitle);
    settle();
    QVERIFY(!frame->isMinimized());
    QCOMPARE(frame->size(), normalSize);
}

void MainWindowTest::buttonOneReopensAFreshWindowAfterQuit()
{
    Program program;
    QPointer<frmPrimeFactorization> first = program.factorization();
    QTest::keyClicks(first->Text1, QStringLiteral("12"));
    click(first->cmdExit);
    // Read before settle(), while the closed form still exists; afterwards `first` is null and
    // must not be followed.
    QVERIFY(!first->outerWindow()->isVisible());
    settle();
    QVERIFY(!first);
    program.pressToolbarButton(ToolbarButton::Factorization);
    QVERIFY(program.factorization()->isLoaded());
    QCOMPARE(program.factorization()->Text1->text(), QString());
    // Focus may arrive only through the event loop, so this retries while events are processed.
    QTRY_VERIFY(program.factorization()->Text1->hasFocus());
}

void MainWindowTest::closingTheMainWindowUnloadsItsChildren()
{
    Program program;
    QPointer<frmPrimeFactorization> f = program.factorization();
    program.main().close();
    // The main window is only hidden by closing and can still be asked.
    QVERIFY(!program.main().isVisible());
    QVERIFY(!f->isLoaded());
    settle();
    QVERIFY(!f);
}

void MainWindowTest::programEndsWithStatusZero_data()
{
    QTest::addColumn<Running>("running");
    QTest::addColumn<Ending>("how");
    QTest::newRow("Exit") << Running::Nothing << Ending::Exit;
    QTest::newRow("main window closed") << Running::Nothing << Ending::MainWindowClosed;
    QTest::newRow("Exit during a factorization") << Running::Factorization << Ending::Exit;
    QTest::newRow("main window closed during a factorization") << Running::Factorization << Ending::MainWindowClosed;
    QTest::newRow("Exit during a count") << Running::Count << Ending::Exit;
    QTest::newRow("main window closed during a count") << Running::Count << Ending::MainWindowClosed;
    QTest::newRow("About outlives the main window, its OK ends")
        << Running::Nothing << Ending::AboutOkAfterMainWindowClosed;
    QTest::newRow("About outlives the main window closed during a count")
        << Running::Count << Ending::AboutOkAfterMainWindowClosed;
}

// The whole program, from start-up to its end, in this process: a
// computation in progress ends with it, and an open About window keeps it
// going until its OK.
void MainWindowTest::programEndsWithStatusZero()
{
    QFETCH(Running, running);
    QFETCH(Ending, how);
    bool acted = false;
    // A failed QVERIFY inside the driver returns from the driver alone, so these flags tell the
    // checks after runDriven how far it came.
    bool computationReturned = false;
    bool pressedOk = false;
    const int status = testsupport::runDriven([&] {
        MDIForm1* main = runningMainWindow();
        QVERIFY(main && main->isMaximized());
        QVERIFY(main->factorization && main->factorization->isLoaded());
        QPointer<frmAbout> about;
        // About has to be open before the ending runs, since it is what keeps the program going
        // once the main window is closed.
        if (how == Ending::AboutOkAfterMainWindowClosed) {
            pressToolbarButton(main, ToolbarButton::About);
            about = main->about;
            QVERIFY(about && about->isVisible());
        }
        auto end = [main, how] {
            if (how == Ending::Exit)
                pressToolbarButton(main, ToolbarButton::Exit);
            else
                main->close();
        };
        acted = true;
        switch (running) {
        case Running::Nothing: end(); break;
        case Running::Factorization:
            // Armed before Return is sent: the key click comes back only when the computation has
            // returned, so a later call would find no yield to act in.
            testsupport::duringNextYield(end);
            QTest::keyClicks(main->factorization->Text1, QStringLiteral("999999937"));
            QTest::keyClick(main->factorization->Text1, Qt::Key_Return);
            // Reached only if the computation unwinds to its caller after the program was ended
            // from inside it.
            computationReturned = true;
            break;
        case Running::Count: {
            pressToolbarButton(main, ToolbarButton::Count);
            frmPrimeCount* count = main->primeCount;
            QVERIFY(count && count->isLoaded());
            QTest::keyClicks(count->Text1, QStringLiteral("1"));
            // The upper end of the range that the Count button's tool tip names, so the count is
            // still running when the ending arrives.
            QTest::keyClicks(count->Text2, QStringLiteral("214749263"));
            testsupport::duringNextYield(end);
            click(count->cmdPerform);
            computationReturned = true;
            break;
        }
        }
        if (how == Ending::AboutOkAfterMainWindowClosed) {
            QVERIFY(!main->isVisible());
            QVERIFY(about && about->isVisible());
            // Later, from the event loop: a program that ended with its main
            // window never gets there.
            QTimer::singleShot(0, about, [about, &pressedOk] {
                pressedOk = true;
                click(about->cmdOK);
            });
        }
    });
    QCOMPARE(status, 0);
    QVERIFY(acted);
    // Compared with the ending, not just verified, so the flag must also stay false in the rows
    // without About.
    QCOMPARE(pressedOk, how == Ending::AboutOkAfterMainWindowClosed);
    QCOMPARE(computationReturned, running != Running::Nothing);
    // Once runDriven has returned, neither the main window nor any form, loaded or not, may
    // remain.
    QVERIFY(!runningMainWindow());
    QVERIFY(ui::Form::allForms().isEmpty());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
