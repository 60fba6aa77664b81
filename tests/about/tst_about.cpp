#include "support/TestSupport.h"

#include "about/frmAbout.h"
#include "ui/ServiceHooks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

#include <memory>

using testsupport::click;
using testsupport::Program;
using testsupport::settle;

namespace {

// What a right click on a label does: its context menu's Copy.
void copyFromContextMenu(ui::Label* label)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label, &event);
    auto* menu = label->findChild<QMenu*>();
    QVERIFY(menu);
    auto* copy = menu->findChild<QAction*>(QStringLiteral("copyAction"));
    QVERIFY(copy && copy->isEnabled());
    copy->trigger();
    menu->close();
}

enum class Closing { Ok, Enter, Esc, CloseBox };

} // namespace

Q_DECLARE_METATYPE(Closing)

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void texts();
    void closes_data();
    void closes();
    void oneInstanceBroughtToTheFront();
    void minimizedBroughtBackByTheToolbar();
    void notModal();
    void resultsCanBeSelectedAndCopied();
    void frameDrawnByTheProgram_data();
    void frameDrawnByTheProgram();

private:
    frmAbout* about() { return m_program->main().about.data(); }
    std::unique_ptr<Program> m_program;
};

void AboutTest::init()
{
    m_program = std::make_unique<Program>();
    m_program->pressToolbarButton(ToolbarButton::About);
    QVERIFY(about() && about()->isLoaded());
    QVERIFY(about()->isVisible());
}

void AboutTest::cleanup()
{
    ui::testing::drawDialogFrames(false);
    if (about())
        about()->Unload();
    m_program.reset();
}

void AboutTest::texts()
{
    QCOMPARE(about()->windowTitle(), QStringLiteral("Author and Version"));
    QCOMPARE(about()->lblTitle->text(), QStringLiteral("Quorin Prime"));
    QCOMPARE(about()->lblVersion->text(), QStringLiteral("Version: 1.1.5 (October 2010)"));
    QCOMPARE(about()->lblFirstVersion->text(), QStringLiteral("The first version was released in 2001"));
    QCOMPARE(
        about()->lblDisclaimer->text(),
        QStringLiteral("Disclaimer: The developer disclaims all responsibility for any problem arising from the use "
                       "of this application. "));
    const QStringList credit = about()->lblDescription->text().split(QStringLiteral("\r\n"));
    QCOMPARE(credit.size(), 4);
    QVERIFY(credit.first().startsWith(QStringLiteral("Written by ")));
    QVERIFY(!credit.last().isEmpty());
    QVERIFY(credit.last().endsWith(QStringLiteral("@example.org")));
    QCOMPARE(about()->cmdOK->text(), QStringLiteral("OK"));
    QCOMPARE(about()->size(), QSize(372, 263));
    // A window of its own, off the task bar, centred on the main window.
    QVERIFY(about()->isWindow());
    QVERIFY(about()->windowFlags() & Qt::Tool);
    QVERIFY(!(about()->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY((about()->frameGeometry().center() - m_program->main().frameGeometry().center()).manhattanLength() <= 2);
    QTRY_VERIFY(about()->cmdOK->hasFocus());
}

void AboutTest::closes_data()
{
    QTest::addColumn<Closing>("how");
    QTest::newRow("OK") << Closing::Ok;
    QTest::newRow("Enter") << Closing::Enter;
    QTest::newRow("Esc") << Closing::Esc;
    QTest::newRow("close box") << Closing::CloseBox;
}

void AboutTest::closes()
{
    QFETCH(Closing, how);
    QPointer<frmAbout> window = about();
    switch (how) {
    case Closing::Ok: click(window->cmdOK); break;
    case Closing::Enter: QTest::keyClick(window->cmdOK, Qt::Key_Return); break;
    case Closing::Esc: QTest::keyClick(window->cmdOK, Qt::Key_Escape); break;
    case Closing::CloseBox: window->close(); break;
    }
    QVERIFY(!window || !window->isVisible());
    settle();
    QVERIFY(!window);
    QVERIFY(m_program->main().isVisible());

    m_program->pressToolbarButton(ToolbarButton::About); // and opens afresh
    QVERIFY(about() && about()->isVisible());
    QCOMPARE(about()->lblVersion->text(), QStringLiteral("Version: 1.1.5 (October 2010)"));
}

void AboutTest::oneInstanceBroughtToTheFront()
{
    frmAbout* first = about();
    m_program->main().activateWindow();
    QTRY_VERIFY(m_program->main().isActiveWindow());
    m_program->pressToolbarButton(ToolbarButton::About);
    QCOMPARE(about(), first);
    QTRY_VERIFY(first->isActiveWindow());
    int abouts = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        abouts += qobject_cast<frmAbout*>(window) && window->isVisible();
    QCOMPARE(abouts, 1);
}

void AboutTest::minimizedBroughtBackByTheToolbar()
{
    frmAbout* first = about();
    first->showMinimized();
    QTRY_VERIFY(first->isMinimized());
    m_program->main().activateWindow();
    m_program->pressToolbarButton(ToolbarButton::About);
    QCOMPARE(about(), first);
    QVERIFY(!first->isMinimized());
    QVERIFY(first->isVisible());
    QTRY_VERIFY(first->isActiveWindow());
}

void AboutTest::notModal()
{
    QCOMPARE(QGuiApplication::modalWindow(), nullptr);
    // A click as the window system delivers it, through the main window's
    // surface, where modality would block it.
    MDIForm1& main = m_program->main();
    QWidget* countButton = main.Toolbar1->widgetForAction(m_program->toolbarAction(ToolbarButton::Count));
    const QPoint inMain = countButton->mapTo(&main, countButton->rect().center());
    QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, inMain);
    QVERIFY(main.primeCount && main.primeCount->isLoaded());

    frmPrimeFactorization* f = m_program->factorization();
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    click(f->cmdPerform);
    QCOMPARE(f->lblResult->text(), QStringLiteral("2 ^ 2  ,  3 ^ 1"));
    QVERIFY(about()->isVisible());
}

void AboutTest::resultsCanBeSelectedAndCopied()
{
    frmPrimeFactorization* f = m_program->factorization();
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QTest::mouseMove(f->lblResult, QPoint(20, 5));
    QCOMPARE(f->lblResult->focusPolicy(), Qt::NoFocus);
    QVERIFY(f->lblResult->textInteractionFlags() & Qt::TextSelectableByMouse);
    QApplication::clipboard()->clear();
    copyFromContextMenu(f->lblResult);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2 ^ 2  ,  3 ^ 1"));

    // A selection made with the mouse is what gets copied (the drag itself
    // is set directly: the test driver cannot hold a button while moving).
    QTest::mouseMove(f->lblResult, QPoint(30, 5));
    f->lblResult->setSelection(0, 5);
    QCOMPARE(f->lblResult->selectedText(), QStringLiteral("2 ^ 2"));
    copyFromContextMenu(f->lblResult);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2 ^ 2"));

    // Line breaks come out as the platform's; the tool tip still appears.
    m_program->pressToolbarButton(ToolbarButton::List);
    frmPrimeList* list = m_program->main().primeList;
    list->Option1->click();
    click(list->cmdList);
    copyFromContextMenu(list->lblPair);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Pairs of Twin Primes:\n     (3, 5)     (5, 7)"));
    QCOMPARE(list->lblPair->text(), QStringLiteral("Pairs of Twin Primes:\r\n     (3, 5)     (5, 7)"));
    QTest::mouseMove(list->lblPair, QPoint(10, 10));
    QCOMPARE(list->lblPair->toolTip(), QStringLiteral("Between the integers 1and 10"));
}

// Where the compositor leaves frames to the program, About's own has its
// title and a close box only, and closes the window as the form's does.
void AboutTest::frameDrawnByTheProgram_data()
{
    closes_data();
}

void AboutTest::frameDrawnByTheProgram()
{
    QFETCH(Closing, how);
    about()->Unload();
    settle();
    ui::testing::drawDialogFrames(true);
    m_program->pressToolbarButton(ToolbarButton::About);
    QPointer<frmAbout> form = about();
    QVERIFY(form && form->isVisible());
    QPointer<QWidget> frame = form->window();
    QVERIFY(frame != form);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Author and Version"));
    QVERIFY(frame->windowFlags() & Qt::Tool);
    QVERIFY(frame->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form->size(), QSize(372, 263));
    QCOMPARE(frame->minimumSize(), frame->maximumSize());
    QCOMPARE(form->mapTo(frame, QPoint(0, 0)), QPoint(3, 30));
    QCOMPARE(frame->size(), QSize(372 + 6, 263 + 33));
    QVERIFY((frame->frameGeometry().center() - m_program->main().frameGeometry().center()).manhattanLength() <= 2);
    QCOMPARE(QAccessible::queryAccessibleInterface(frame)->role(), QAccessible::Dialog);
    QCOMPARE(QAccessible::queryAccessibleInterface(form)->role(), QAccessible::Client);
    // The title bar's one button, which the keyboard does not stop at.
    QStringList buttons;
    for (auto* button : frame->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        buttons << button->accessibleName();
    QCOMPARE(buttons, QStringList{QStringLiteral("Close")});
    auto* closeBox = frame->findChild<QAbstractButton*>(QStringLiteral("closeBox"));
    QCOMPARE(closeBox->focusPolicy(), Qt::NoFocus);
    QVERIFY(frame->rect().contains(closeBox->geometry()) && closeBox->geometry().bottom() < 30);
    QTRY_VERIFY(form->cmdOK->hasFocus());

    switch (how) {
    case Closing::Ok: click(form->cmdOK); break;
    case Closing::Enter: QTest::keyClick(form->cmdOK, Qt::Key_Return); break;
    case Closing::Esc: QTest::keyClick(form->cmdOK, Qt::Key_Escape); break;
    case Closing::CloseBox: QTest::mouseClick(closeBox, Qt::LeftButton); break;
    }
    QVERIFY(!frame || !frame->isVisible());
    settle();
    QVERIFY(!form);
    QVERIFY(!frame);
    QVERIFY(m_program->main().isVisible());
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
