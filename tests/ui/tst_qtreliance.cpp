// The premises of what the program leans on in Qt beyond its documented
// behaviour (ui/QtReliance.h), each checked against the Qt the tests run
// with: where Qt changes one, its row fails, and the reliance must be
// checked again. Plain widgets only: the program's own accessibility
// factory is not installed here, so the toolkit's views are its own.

#include "ui/QtReliance.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVersionNumber>
#include <QtTest>
#include <memory>

namespace {

// A view that wraps the toolkit's own, as the program's factory makes them.
class Wrapper : public QAccessibleWidget {
public:
    Wrapper(QWidget* widget, QAccessibleInterface* toolkit)
        : QAccessibleWidget(widget)
        , toolkit(toolkit)
    {
    }
    QAccessibleInterface* toolkit;
};

bool askingToolkit = false;

QAccessibleInterface* wrappingFactory(const QString&, QObject* object)
{
    auto* button = qobject_cast<QPushButton*>(object);
    if (!button || askingToolkit)
        return nullptr;
    askingToolkit = true;
    QAccessibleInterface* toolkit = QAccessible::queryAccessibleInterface(button);
    askingToolkit = false;
    return toolkit ? new Wrapper(button, toolkit) : nullptr;
}

} // namespace

using ui::qtReliance::SubWindowMenuItem;

class QtRelianceTest : public QObject {
    Q_OBJECT
private slots:
    void builtAndRunWithTheQtTheyWereWrittenFor();
    void toolbarOverflowArrowIsNamed();
    void toolTipWindowIsKnownByItsClass();
    void subWindowMenuItemsAreKnownByTheirTexts();
    void lineEditRunsAreEmpty();
    void lineEditMenuNamesItsPaste();
    void factoryMayWrapTheToolkitsView();
};

// Built against one Qt and run with another, every reliance would be
// checked against neither.
void QtRelianceTest::builtAndRunWithTheQtTheyWereWrittenFor()
{
    QVERIFY(ui::qtReliance::WrittenFor);
    const QVersionNumber running = QVersionNumber::fromString(QString::fromLatin1(qVersion()));
    QCOMPARE(running.majorVersion(), QT_VERSION_MAJOR);
    QCOMPARE(running.minorVersion(), QT_VERSION_MINOR);
}

void QtRelianceTest::toolbarOverflowArrowIsNamed()
{
    QWidget window;
    auto* toolbar = new QToolBar(&window);
    for (int i = 0; i < 8; ++i)
        toolbar->addAction(QStringLiteral("Button %1").arg(i));
    toolbar->setFixedWidth(120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QToolButton* more = ui::qtReliance::toolbarExtension(toolbar);
    QVERIFY(more);
    QTRY_VERIFY(more->isVisible());
    // Clicked, it unfolds the buttons it hides.
    QVERIFY(more->isCheckable());
}

void QtRelianceTest::toolTipWindowIsKnownByItsClass()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QToolTip::showText(window.mapToGlobal(QPoint(10, 10)), QStringLiteral("A tip"), &window);
    auto shown = [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && ui::qtReliance::isToolTipWindow(top))
                return true;
        }
        return false;
    };
    QTRY_VERIFY(shown());
    QToolTip::hideText();
}

void QtRelianceTest::subWindowMenuItemsAreKnownByTheirTexts()
{
    QMdiArea area;
    QMdiSubWindow* frame = area.addSubWindow(new QWidget);
    area.show();
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    emit frame->systemMenu()->aboutToShow();
    QList<SubWindowMenuItem> items;
    for (QAction* action : frame->systemMenu()->actions()) {
        const SubWindowMenuItem item = ui::qtReliance::subWindowMenuItem(action->text());
        if (item != SubWindowMenuItem::Other)
            items << item;
    }
    std::sort(items.begin(), items.end());
    QCOMPARE(items, (QList<SubWindowMenuItem>{SubWindowMenuItem::Size, SubWindowMenuItem::StayOnTop,
                                              SubWindowMenuItem::Minimize}));
}

void QtRelianceTest::lineEditMenuNamesItsPaste()
{
    QLineEdit entry;
    std::unique_ptr<QMenu> menu(entry.createStandardContextMenu());
    int pastes = 0;
    for (QAction* action : menu->actions())
        pastes += ui::qtReliance::isPasteAction(action);
    QCOMPARE(pastes, 1);
}

// The toolkit's line edit gives a run from the offset to itself, where a
// run holding the offset is due: the program's entries mend it.
void QtRelianceTest::lineEditRunsAreEmpty()
{
    QVERIFY(ui::qtReliance::lineEditRunsAreEmpty);
    QLineEdit entry(QStringLiteral("123456"));
    entry.show();
    QVERIFY(QTest::qWaitForWindowExposed(&entry));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&entry)->textInterface();
    QVERIFY(text);
    int start = -1;
    int end = -1;
    text->attributes(2, &start, &end);
    QCOMPARE(start, 2);
    QCOMPARE(end, 2);
}

void QtRelianceTest::factoryMayWrapTheToolkitsView()
{
    QVERIFY(ui::qtReliance::factoryMayWrapToolkitView);
    QAccessible::installFactory(wrappingFactory);
    {
        QPushButton button(QStringLiteral("OK"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&button);
        auto* wrapper = dynamic_cast<Wrapper*>(view);
        QVERIFY(wrapper);
        // The wrapper holds the button's place; the toolkit's view lives on.
        QCOMPARE(QAccessible::queryAccessibleInterface(&button), view);
        QCOMPARE(QAccessible::uniqueId(view), QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&button)));
        QVERIFY(wrapper->toolkit->isValid());
        QCOMPARE(wrapper->toolkit->role(), QAccessible::Button);
        QVERIFY(wrapper->toolkit->actionInterface());
    }
    QAccessible::removeFactory(wrappingFactory);
}

QTEST_MAIN(QtRelianceTest)
#include "tst_qtreliance.moc"
