/*
 * Runs the real program inside a test process and feeds it events as a user would. Program starts
 * the main window from a reset program-end state and takes it down again in its destructor,
 * settling the event queue on the way so that deletions are not left over for the next test.
 * duringYield acts in the midst of a computation through a zero timer, and runDriven uses one to
 * act on a run of the whole program.
 */
#include "support/TestSupport.h"

#include "app/Program.h"
#include "ui/Form.h"
#include "ui/ProgramEnd.h"
#include "ui/ServiceHooks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace testsupport {

namespace {

// The application's exit, which EndProgram asks for, ends every loop started
// after it (a menu's, a drag's) at once, until the application's own loop
// has run again.
void forgetApplicationExit()
{
    // The exit is queued first, so that the loop started next meets it and returns; called
    // directly before exec, it would have no loop to end.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

Program::Program()
{
    ui::testing::resetProgramEnd();
    forgetApplicationExit();
    ui::testing::setYieldOnEveryCall(false);
    prepareApplication();
    m_main = std::make_unique<MDIForm1>();
    m_main->start();
    QApplication::setActiveWindow(m_main.get());
    settle();
}

Program::~Program()
{
    ui::testing::setYieldOnEveryCall(false);
    m_main->close();
    settle();
    ui::Form::destroyAll();
    m_main.reset();
    settle();
    ui::testing::resetProgramEnd();
}

ui::Form* Program::form(ToolbarButton button)
{
    switch (button) {
    case ToolbarButton::Factorization: return m_main->factorization;
    case ToolbarButton::List: return m_main->primeList;
    case ToolbarButton::Count: return m_main->primeCount;
    case ToolbarButton::About: return m_main->about;
    case ToolbarButton::Exit: break;
    }
    return nullptr;
}

QAction* Program::toolbarAction(ToolbarButton button)
{
    // The button values start at 1, the action list at 0.
    return m_main->Toolbar1->actions().at(qint16(button) - 1);
}

void Program::pressToolbarButton(ToolbarButton button)
{
    testsupport::pressToolbarButton(m_main.get(), button);
}

void settle()
{
    // Handling one round can post more events, hence the repeats. Deferred deletions are sent by
    // type, because processEvents does not carry them out by itself here.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void duringNextYield(std::function<void()> action)
{
    duringYield(1, std::move(action));
}

void duringYield(int yields, std::function<void()> action)
{
    ui::testing::setYieldOnEveryCall(true);
    auto* ticker = new QTimer(qApp);
    QObject::connect(ticker, &QTimer::timeout, qApp, [ticker, yields, action = std::move(action)]() mutable {
        if (--yields > 0)
            return;
        // Stopped before the action runs, so an action that runs the event loop itself is not
        // started twice. With yields at 3, two ticks only count down and the third acts.
        ticker->stop();
        ticker->deleteLater();
        action();
    });
    ticker->start(0);
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

MDIForm1* runningMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<MDIForm1*>(widget); main && main->isVisible())
            return main;
    }
    return nullptr;
}

void pressToolbarButton(MDIForm1* main, ToolbarButton button)
{
    QTest::mouseClick(main->Toolbar1->widgetForAction(main->Toolbar1->actions().at(qint16(button) - 1)),
                      Qt::LeftButton);
}

int runDriven(const std::function<void()>& drive)
{
    ui::testing::resetProgramEnd();
    QTimer::singleShot(0, [&] {
        drive();
        if (QTest::currentTestFailed())
            ui::EndProgram();
    });
    const int status = runQuorinPrime();
    ui::testing::setYieldOnEveryCall(false);
    ui::testing::resetProgramEnd();
    return status;
}

} // namespace testsupport
