// The whole program on a Wayland compositor (run by wayland-smoke.sh under
// a private headless weston): the frame maximized by the compositor, the
// About window tied to it as its transient child, and every end of the
// program clean. Any message the toolkit logs fails the test.

#include "support/TestSupport.h"

#include "about/frmAbout.h"
#include "app/MDIForm1.h"
#include "ui/Form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

using testsupport::pressToolbarButton;
using testsupport::runDriven;
using testsupport::runningMainWindow;

namespace {

// The About window as the toolbar opened it, once it is on the screen.
frmAbout* openAbout(MDIForm1* main)
{
    pressToolbarButton(main, ToolbarButton::About);
    frmAbout* about = main->about.data();
    if (about && !QTest::qWaitForWindowExposed(about->outerWindow()))
        return nullptr;
    return about;
}

} // namespace

class WaylandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void startsMaximizedAndEndsOnExit();
    void aboutOutlivesTheMainWindow();
};

void WaylandTest::initTestCase()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QSKIP("needs a Wayland compositor (QT_QPA_PLATFORM=wayland)");
}

void WaylandTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void WaylandTest::startsMaximizedAndEndsOnExit()
{
    bool acted = false;
    const int status = runDriven([&] {
        MDIForm1* main = runningMainWindow();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Maximized as the compositor configured it, not only as asked.
        QTRY_VERIFY(main->windowHandle()->windowStates() & Qt::WindowMaximized);
        // As wide as the output; the shell's panel may take some height.
        QTRY_COMPARE(main->frameGeometry().width(), main->screen()->geometry().width());
        QVERIFY(main->height() > main->screen()->geometry().height() / 2);
        QVERIFY(main->factorization && main->factorization->isLoaded());
        QCOMPARE(main->mdiArea->activeSubWindow(), main->factorization->outerWindow());
        QVERIFY(main->factorization->outerWindow()->isVisible());

        frmAbout* about = openAbout(main);
        QVERIFY(about);
        QWindow* window = about->outerWindow()->windowHandle();
        QCOMPARE(window->transientParent(), main->windowHandle());
        const Qt::WindowFlags flags = window->flags();
        if (main->windowHandle()->frameMargins().isNull()) {
            // The compositor's frame, asked for a title and a close box.
            QVERIFY(flags & Qt::WindowTitleHint);
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        } else {
            // Frames left to the program (weston): About's is its own, with
            // no frame of the toolkit's round it.
            QVERIFY(flags & Qt::FramelessWindowHint);
            QCOMPARE(window->frameMargins(), QMargins());
            QVERIFY(about->outerWindow()->findChild<QAbstractButton*>(QStringLiteral("closeBox")));
        }

        // Pressed again: the same window, still over its owner.
        pressToolbarButton(main, ToolbarButton::About);
        QCOMPARE(main->about.data(), about);
        QVERIFY(about->isVisible());

        acted = true;
        pressToolbarButton(main, ToolbarButton::Exit);
    });
    QCOMPARE(status, 0);
    QVERIFY(acted);
    QVERIFY(!runningMainWindow());
    QVERIFY(ui::Form::allForms().isEmpty());
}

void WaylandTest::aboutOutlivesTheMainWindow()
{
    bool acted = false;
    bool quitEarly = false;
    const int status = runDriven([&] {
        MDIForm1* main = runningMainWindow();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        frmAbout* about = openAbout(main);
        QVERIFY(about);
        // What the toolkit sends before it quits on its own.
        QMetaObject::Connection quitting =
            connect(qApp, &QGuiApplication::lastWindowClosed, this, [&] { quitEarly = true; });
        main->close();
        QTest::qWait(200);
        QVERIFY(!quitEarly);
        QVERIFY(about->isVisible());
        QVERIFY(!about->outerWindow()->windowHandle()->transientParent());
        disconnect(quitting);
        acted = true;
        QTest::keyClick(about, Qt::Key_Escape);
    });
    QCOMPARE(status, 0);
    QVERIFY(acted);
    QVERIFY(!quitEarly);
    QVERIFY(ui::Form::allForms().isEmpty());
}

QTEST_MAIN(WaylandTest)
#include "tst_wayland.moc"
