// The keyboard in the real windows as a desktop user meets it: entry boxes
// reached by Tab keep their text, a label's access key moves the focus on,
// and an option group is one tab stop whose selection the arrow keys move.

#include "support/TestSupport.h"

#include "factor/frmPrimeFactorization.h"
#include "primecount/frmPrimeCount.h"
#include "primelist/frmPrimeList.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <memory>

using testsupport::click;
using testsupport::Program;

namespace {

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

// Presses Tab until `target` has the focus, at most a round through `form`.
void tabTo(QWidget* target)
{
    for (int i = 0; i < 16 && QApplication::focusWidget() != target; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
}

// The controls Tab visits from the focused one until it comes back.
QStringList tabRound(Qt::Key key)
{
    QStringList visited;
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        visited << QApplication::focusWidget()->objectName();
        if (QApplication::focusWidget() == start)
            break;
    }
    return visited;
}

QImage picture(QWidget* widget)
{
    return widget->grab().toImage();
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tabIntoTheFactorizationEntryAddsToIt();
    void tabIntoTheCountEntriesAddsToThem();
    void tabIntoTheListEntryAddsToIt();
    void labelAccessKey();
    void optionGroupsAreOneTabStop_data();
    void optionGroupsAreOneTabStop();
    void arrowKeysMoveTheSelection();

private:
    std::unique_ptr<Program> m_program;
};

void KeyboardTest::init()
{
    m_program = std::make_unique<Program>();
}

void KeyboardTest::cleanup()
{
    m_program.reset();
}

void KeyboardTest::tabIntoTheFactorizationEntryAddsToIt()
{
    frmPrimeFactorization* f = m_program->factorization();
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(f->lblResult->text(), QStringLiteral("2 ^ 2  ,  3 ^ 1"));
    tabTo(f->Text1);
    QVERIFY(!f->Text1->hasSelectedText());
    QCOMPARE(f->Text1->cursorPosition(), 2);
    QTest::keyClicks(f->Text1, QStringLiteral("3"));
    QCOMPARE(f->Text1->text(), QStringLiteral("123"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(f->lblResult->text(), QStringLiteral("3 ^ 1 , 41 ^ 1"));
}

void KeyboardTest::tabIntoTheCountEntriesAddsToThem()
{
    m_program->pressToolbarButton(3);
    frmPrimeCount* w = m_program->main().primeCount;
    QTest::keyClicks(w->Text1, QStringLiteral("12"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->Text2);
    QTest::keyClicks(w->Text2, QStringLiteral("5"));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    QTest::keyClicks(w->Text1, QStringLiteral("3"));
    press(Qt::Key_Tab);
    QTest::keyClicks(w->Text2, QStringLiteral("6"));
    QCOMPARE(w->Text1->text(), QStringLiteral("123"));
    QCOMPARE(w->Text2->text(), QStringLiteral("56"));
}

void KeyboardTest::tabIntoTheListEntryAddsToIt()
{
    m_program->pressToolbarButton(2);
    frmPrimeList* w = m_program->main().primeList;
    click(w->cmdClear);
    QCOMPARE(QApplication::focusWidget(), w->txtEnter);
    QTest::keyClicks(w->txtEnter, QStringLiteral("12"));
    press(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != w->txtEnter);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w->txtEnter);
    QTest::keyClicks(w->txtEnter, QStringLiteral("3"));
    QCOMPARE(w->txtEnter->text(), QStringLiteral("123"));
}

// "&Enter" shows "Enter" with its access key marked, as the toolkit marks
// a buddy label's; Alt+E moves the focus to the control after the label in
// the tab order that can take it, round to the window's first.
void KeyboardTest::labelAccessKey()
{
    m_program->pressToolbarButton(2);
    frmPrimeList* w = m_program->main().primeList;
    QTest::keyClick(w->txtFocus, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w->txtFocus); // "Lower Endpoint" has no access key

    click(w->cmdClear);
    QCOMPARE(w->lblInput->caption(), QStringLiteral("&Enter"));
    ui::flushCaptions();
    QCOMPARE(w->lblInput->text(), QStringLiteral("&Enter"));

    auto reference = [&](bool marked) {
        auto* label = new QLabel(QStringLiteral("&Enter"), w);
        label->setGeometry(w->lblInput->geometry());
        label->setFont(w->lblInput->font());
        label->setPalette(w->lblInput->palette());
        label->setAlignment(w->lblInput->alignment());
        label->setWordWrap(w->lblInput->wordWrap());
        label->setAutoFillBackground(w->lblInput->autoFillBackground());
        if (marked)
            label->setBuddy(w->txtEnter);
        return label;
    };
    std::unique_ptr<QLabel> marked(reference(true));
    std::unique_ptr<QLabel> literal(reference(false));
    QCOMPARE(picture(w->lblInput), picture(marked.get()));
    QVERIFY(picture(w->lblInput) != picture(literal.get()));
    marked.reset();
    literal.reset();

    QCOMPARE(QApplication::focusWidget(), w->txtEnter);
    QTest::keyClick(w->txtEnter, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w->txtFocus);
}

void KeyboardTest::optionGroupsAreOneTabStop_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("forward");
    QTest::newRow("prime list")
        << 2 << QStringList{"cmdList", "cmdNext", "cmdPrevious", "cmdClear", "Option2", "cmdExit", "optDisFalse", "txtFocus"};
    QTest::newRow("prime count")
        << 3 << QStringList{"Text2", "cmdPerform", "cmdClear", "cmdExit", "optPair", "Text1"};
}

// Tab and Shift+Tab enter each group at its selected button, in the order
// of the design, from the moment the window opens.
void KeyboardTest::optionGroupsAreOneTabStop()
{
    QFETCH(int, button);
    QFETCH(QStringList, forward);
    m_program->pressToolbarButton(button);
    QCOMPARE(tabRound(Qt::Key_Tab), forward);
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    backward = backward.mid(1) << forward.last();
    QCOMPARE(tabRound(Qt::Key_Backtab), backward);
}

// The arrow keys select the next button of the group, raising its Click.
void KeyboardTest::arrowKeysMoveTheSelection()
{
    m_program->pressToolbarButton(2);
    frmPrimeList* list = m_program->main().primeList;
    tabTo(list->Option2);
    press(Qt::Key_Right);
    QVERIFY(list->Option3->isChecked());
    QCOMPARE(QApplication::focusWidget(), list->Option3);
    QCOMPARE(list->Interval, 999);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    QVERIFY(list->Option1->isChecked());
    QCOMPARE(list->Interval, 9);
    // The group's tab stop follows the selection.
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), list->Option1);

    m_program->pressToolbarButton(3);
    frmPrimeCount* count = m_program->main().primeCount;
    QTest::keyClicks(count->Text1, QStringLiteral("5"));
    tabTo(count->optPair);
    press(Qt::Key_Left);
    QVERIFY(count->optDisjoined->isChecked());
    QCOMPARE(count->Text1->text(), QString()); // its Click reset the window
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
