/*
 * Runs the ui layer's services against a small live window and checks what that window recorded.
 * init() gives each test, and each data row, a fresh Probe inside a new QMdiArea. Tests then type,
 * paste or click and read the probe's counters. Code that must run as an event handler is put into
 * the probe's work function and started by clicking its button. The yield mode and the program-end
 * state outlive a single test, so init() and cleanup() both reset them.
 */
#include "support/TestSupport.h"

#include "ui/Design.h"
#include "ui/Form.h"
#include "ui/ProgramEnd.h"
#include "ui/ServiceHooks.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include <memory>
#include <stdexcept>

using testsupport::click;
using testsupport::settle;

namespace {

// A window with one of each control and handlers that record what they saw.
class Probe : public ui::Form {
public:
    Probe()
        : Form("frmProbe", QStringLiteral("Probe"), 4500, 1500, 0x00808080)
    {
        box = ui::place<ui::TextBox>(this, "txtBox", {0, 0, 1500, 300}, {}, {});
        button = ui::place<ui::CommandButton>(this, "cmdGo", {1500, 0, 1500, 450}, QStringLiteral("&Go"), {});
        label = ui::place<ui::Label>(this, "lblOut", {0, 600, 3000, 300}, QStringLiteral("start"), {});
        // The box comes first; init() waits for it to hold the focus before a test starts typing.
        setTabOrder({box, button});
        onKeyPress(box, &Probe::box_KeyPress);
        on(box, &ui::TextBox::changed, &Probe::box_Change);
        on(button, &QPushButton::clicked, &Probe::button_Click);
    }

    ui::TextBox* box;
    ui::CommandButton* button;
    ui::Label* label;
    QList<int> codes;
    int changes = 0;
    int loads = 0;
    bool discardKeys = false;
    // Runs inside the button's click handler, or not at all while empty. Tests capture their
    // locals by reference, so it must not be called once the test function has returned.
    std::function<void(Probe&)> work;

    // Goes through the form's own giveFocus() instead of QWidget::setFocus(), because that is the
    // path focusMoveInABackWindowWaitsForIt() examines.
    void moveFocus(QWidget* control) { giveFocus(control); }

protected:
    void Form_Load() override { ++loads; }

private:
    // The code is recorded before it is zeroed, so codes also lists the keys that discardKeys
    // suppresses. Writing 0 through the reference is what tells the form to drop the key.
    void box_KeyPress(qint16& keyAscii)
    {
        codes << keyAscii;
        if (discardKeys)
            keyAscii = 0;
    }
    void box_Change() { ++changes; }
    void button_Click()
    {
        if (work)
            work(*this);
    }
};

// Marks rows whose key must leave codes empty. The codes expected elsewhere in the table are
// positive, so -1 cannot be mistaken for one.
constexpr int NoKeyPress = -1;

} // namespace

class ServicesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void designUnits_data();
    void designUnits();
    void keyPressCodes_data();
    void keyPressCodes();
    void discardedKeysTypeNothingAndCopyNothing();
    void pastingRaisesChangeButNoKeyPress();
    void captionsReachTheScreenWhenEventsRun();
    void aDestroyedLabelLeavesNothingToShow_data();
    void aDestroyedLabelLeavesNothingToShow();
    void yieldsRunEventsWithinAShortSlice();
    void longWorkRepaintsOncePerDisplayFrame();
    void showingAnOpenWindowOnlyActivatesIt();
    void closingDuringAHandlerWaitsForItToReturn();
    void endProgramStopsEveryHandlerAndYield();
    void focusMoveInABackWindowWaitsForIt();
    void noExceptionLeavesAHandler_data();
    void noExceptionLeavesAHandler();

private:
    Probe* probe() { return m_probe.data(); }
    std::unique_ptr<QMdiArea> m_area;
    // Filled by ui::showChild() and cleared by Qt when the Probe is deleted, so probe() returns
    // null from then on.
    QPointer<Probe> m_probe;
};

void ServicesTest::initTestCase()
{
    ui::installLook();
}

void ServicesTest::init()
{
    // A test that ended the program would otherwise leave handlers switched off for the next one.
    ui::testing::resetProgramEnd();
    ui::testing::setYieldOnEveryCall(false);
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(800, 600);
    m_area->show();
    // A widget reports hasFocus() only while its window is the active one, and the key tests need
    // the box focused.
    QApplication::setActiveWindow(m_area.get());
    ui::showChild(m_probe, m_area.get());
    QTRY_VERIFY(probe()->box->hasFocus());
}

void ServicesTest::cleanup()
{
    ui::testing::setYieldOnEveryCall(false);
    // The forms go while the area that holds them still exists; the area follows, and settle()
    // then runs what both left queued.
    ui::Form::destroyAll();
    m_area.reset();
    settle();
    ui::testing::resetProgramEnd();
}

void ServicesTest::designUnits_data()
{
    // QTest checks each value's type against its column, hence the quint32 casts: a bare
    // 0x00800000 would be an int.
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QColor>("color");
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RGB order.
    // 0x00FFC0C0 is therefore red C0, green C0, blue FF.
    QTest::newRow("dark blue") << quint32(0x00800000) << QColor(0, 0, 0x80);
    QTest::newRow("light blue") << quint32(0x00FFC0C0) << QColor(0xC0, 0xC0, 0xFF);
    // With the top bit set, the code is no longer three channels but the number of a system
    // colour. Read as channels, 0x80000003 would be almost black, not (191, 205, 219).
    QTest::newRow("inactive caption") << quint32(0x80000003) << QColor(191, 205, 219);
    QTest::newRow("inactive border") << quint32(0x8000000B) << QColor(244, 247, 252);
    QTest::newRow("application workspace") << quint32(0x8000000C) << QColor(171, 171, 171);
    // The program's own system colours, whatever the desktop's palette.
    QTest::newRow("highlight") << quint32(0x8000000D) << QColor(48, 140, 198);
    QTest::newRow("3D light") << quint32(0x80000016) << QColor(227, 227, 227);
    QTest::newRow("tool-tip background") << quint32(0x80000018) << QColor(255, 255, 220);
}

void ServicesTest::designUnits()
{
    QFETCH(quint32, code);
    QFETCH(QColor, color);
    QCOMPARE(ui::designColor(code), color);
    // Fifteen design units make one pixel: 45 / 15 = 3, 330 / 15 = 22, 6435 / 15 = 429 and 2025 /
    // 15 = 135.
    QCOMPARE(ui::toPixels({45, 330, 6435, 2025}), QRect(3, 22, 429, 135));
    // QFontInfo names the font Qt really matched, not the one requested, so this fails on a
    // machine where the Liberation fonts cannot be found.
    QCOMPARE(QFontInfo(ui::toQFont(ui::SansSerif825Bold)).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(ui::toQFont(ui::Serif9Bold)).family(), QStringLiteral("Liberation Serif"));
}

void ServicesTest::keyPressCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::newRow("digit 7") << int(Qt::Key_7) << int(Qt::NoModifier) << 55;
    QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 53;
    QTest::newRow("letter a") << int(Qt::Key_A) << int(Qt::NoModifier) << 97;
    QTest::newRow("blank") << int(Qt::Key_Space) << int(Qt::NoModifier) << 32;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << 8;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 27;
    // Ctrl with a letter gives the letter's place in the alphabet: A is 1, C is 3, V is 22, X is
    // 24, Z is 26.
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << 3;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << 22;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier) << 24;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 26;
    QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << NoKeyPress;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << NoKeyPress;
    QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << NoKeyPress;
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << NoKeyPress;
}

void ServicesTest::keyPressCodes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QTest::keyClick(probe()->box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Comparing the whole list also catches a key that is reported twice.
    QCOMPARE(probe()->codes, code == NoKeyPress ? QList<int>() : QList<int>({code}));
}

void ServicesTest::discardedKeysTypeNothingAndCopyNothing()
{
    probe()->box->setText(QStringLiteral("123"));
    probe()->discardKeys = true;
    // Known text on the clipboard makes a leaked copy visible: it would be replaced by "123".
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // With everything selected, a cut, a paste or a typed digit that got through would change the
    // text.
    probe()->box->selectAll();
    QTest::keyClick(probe()->box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::keyClick(probe()->box, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(probe()->box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(probe()->box, QStringLiteral("45"));
    QCOMPARE(probe()->box->text(), QStringLiteral("123"));
    // Each discarded key still reached the handler once: Ctrl+C, Ctrl+X, Ctrl+V, then the
    // characters "4" and "5".
    QCOMPARE(probe()->codes, QList<int>({3, 24, 22, 52, 53}));

    // Keys that type no character keep their editing.
    QTest::keyClick(probe()->box, Qt::Key_Home);
    // Home has dropped the selection and put the cursor in front, so Delete removes just the "1".
    // discardKeys is still set and has no say here.
    QTest::keyClick(probe()->box, Qt::Key_Delete);
    QCOMPARE(probe()->box->text(), QStringLiteral("23"));
}

void ServicesTest::pastingRaisesChangeButNoKeyPress()
{
    QApplication::clipboard()->setText(QStringLiteral("-5.5e1"));
    // Shows that a paste does not pass through the key handler: even with keys being discarded,
    // the text arrives.
    probe()->discardKeys = true;
    probe()->box->paste();
    QCOMPARE(probe()->box->text(), QStringLiteral("-5.5e1"));
    QCOMPARE(probe()->codes, QList<int>());
    // One change for the whole paste, not one for each of its six characters.
    QCOMPARE(probe()->changes, 1);

    probe()->box->setText(QStringLiteral("7"));
    QCOMPARE(probe()->changes, 2);
    probe()->box->setText(QStringLiteral("7")); // the same text raises none
    QCOMPARE(probe()->changes, 2);

    probe()->discardKeys = false;
    QTest::keyClick(probe()->box, Qt::Key_8);
    QTest::keyClick(probe()->box, Qt::Key_Backspace);
    // Two more than before: "7" became "78", then "7" again.
    QCOMPARE(probe()->changes, 4);
    QCOMPARE(probe()->box->text(), QStringLiteral("7"));
}

void ServicesTest::captionsReachTheScreenWhenEventsRun()
{
    QString seenInHandler;
    QString seenInYield;
    probe()->work = [&](Probe& p) {
        p.label->setCaption(QStringLiteral("one"));
        // A failing QCOMPARE returns from this lambda only; the test function carries on after the
        // click.
        QCOMPARE(p.label->caption(), QStringLiteral("one"));
        seenInHandler = p.label->text();
        // Looks at the label from inside the coming yield, when "two" has replaced "one" without
        // "one" ever having been displayed.
        testsupport::duringNextYield([&] { seenInYield = p.label->text(); });
        p.label->setCaption(QStringLiteral("two"));
        ui::testing::yieldToEvents();
        p.label->setCaption(QStringLiteral("three"));
    };
    click(probe()->button);
    QCOMPARE(seenInHandler, QStringLiteral("start"));          // not handed over yet
    QCOMPARE(seenInYield, QStringLiteral("two"));              // handed over before events ran
    QCOMPARE(probe()->label->text(), QStringLiteral("three")); // and when the handler returned
}

// A label destroyed with its caption shown at once, or still waiting to be
// shown, leaves nothing behind for the next hand-over of captions.
void ServicesTest::aDestroyedLabelLeavesNothingToShow_data()
{
    QTest::addColumn<bool>("flushed");
    QTest::newRow("shown at once") << true;
    QTest::newRow("waiting") << false;
}

void ServicesTest::aDestroyedLabelLeavesNothingToShow()
{
    QFETCH(bool, flushed);
    auto* label = ui::place<ui::Label>(probe(), "lblGone", {0, 900, 3000, 300}, QStringLiteral("one"), {});
    label->setCaption(QStringLiteral("two"));
    if (flushed) {
        label->flushCaption();
        QCOMPARE(label->text(), QStringLiteral("two"));
    }
    // In the "waiting" row the caption "two" is still pending here. The label has to take itself
    // off the waiting captions, or flushCaptions() below would reach a deleted object.
    delete label;
    probe()->label->setCaption(QStringLiteral("after"));
    ui::flushCaptions();
    QCOMPARE(probe()->label->text(), QStringLiteral("after"));
}

void ServicesTest::yieldsRunEventsWithinAShortSlice()
{
    // Ties the timer and the dispatcher connection to this test. The dispatcher lives on
    // afterwards and would otherwise keep calling a lambda that refers to dead locals.
    QObject context;
    bool fired = false;
    QTimer::singleShot(0, &context, [&] { fired = true; });
    int eventRuns = 0;
    // Counts passes of the event loop, which tells yields that did real work from those that
    // returned at once.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &context,
                     [&] { ++eventRuns; });
    QElapsedTimer clock;
    clock.start();
    // One yield may return without running events, so it is repeated; the five-second limit keeps
    // a failure from hanging the test.
    while (!fired && clock.elapsed() < 5000)
        ui::testing::yieldToEvents();
    QVERIFY(fired);

    // Most yields return at once: the event loop runs once per slice.
    eventRuns = 0;
    constexpr int calls = 100000;
    for (int i = 0; i < calls; ++i)
        ui::testing::yieldToEvents();
    // For 100000 calls this allows fewer than 1000 passes of the event loop.
    QVERIFY2(eventRuns < calls / 100, qPrintable(QString::number(eventRuns)));

    ui::testing::setYieldOnEveryCall(true);
    eventRuns = 0;
    for (int i = 0; i < 100; ++i)
        ui::testing::yieldToEvents();
    QVERIFY(eventRuns >= 100);
}

namespace {

// Records each repaint of a widget and the text it showed then.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QLabel* label)
        : m_label(label)
    {
        label->installEventFilter(this);
    }
    QStringList shown;

    // A filter sees the event before the widget does, so the text noted is the one about to be
    // painted. Returning false lets the painting go ahead.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            shown << m_label->text();
        return false;
    }

private:
    QLabel* m_label;
};

} // namespace

void ServicesTest::longWorkRepaintsOncePerDisplayFrame()
{
    // A window asking for a repaint and destroyed before the next frame.
    auto* other = new QLabel(QStringLiteral("other"));
    other->show();
    settle();

    PaintRecorder recorder(probe()->label);
    qint64 elapsed = 0;
    int paintsDuringWork = 0;
    probe()->work = [&](Probe& p) {
        QElapsedTimer clock;
        clock.start();
        // Leaves a repaint request pending for a widget that is deleted right after the yield; the
        // repaints that follow must cope with its absence.
        other->setText(QStringLiteral("changed"));
        ui::testing::yieldToEvents();
        delete other;
        for (int step = 0; clock.elapsed() < 300; ++step) {
            p.label->setNumber(step);
            ui::testing::yieldToEvents();
        }
        p.label->setCaption(QStringLiteral("finished"));
        elapsed = clock.elapsed();
        // Taken before the handler returns, so the final repaint with "finished" is not counted
        // against the frame limit.
        paintsDuringWork = recorder.shown.size();
    };
    click(probe()->button);

    const double frame = 1000.0 / QGuiApplication::primaryScreen()->refreshRate();
    QVERIFY2(paintsDuringWork >= 1, "the live display stood still");
    // At 60 Hz a frame lasts about 16.7 ms, so 300 ms of work allows 18 repaints plus one for a
    // frame already begun.
    QVERIFY2(paintsDuringWork <= elapsed / frame + 1,
             qPrintable(QStringLiteral("%1 repaints in %2 ms").arg(paintsDuringWork).arg(elapsed)));
    // Whatever was held is painted once the handler has returned.
    settle();
    QCOMPARE(recorder.shown.last(), QStringLiteral("finished"));

    // A yield outside any handler paints at once, even within a frame of
    // a handler: no return would release what it held.
    probe()->work = nullptr;
    click(probe()->button);
    // Without this the single yield below could return at once, its slice not yet over, and paint
    // nothing.
    ui::testing::setYieldOnEveryCall(true);
    probe()->label->setCaption(QStringLiteral("outside"));
    ui::testing::yieldToEvents();
    QCOMPARE(recorder.shown.last(), QStringLiteral("outside"));
}

void ServicesTest::showingAnOpenWindowOnlyActivatesIt()
{
    Probe* first = probe();
    first->box->setText(QStringLiteral("kept"));
    QCOMPARE(ui::showChild(m_probe, m_area.get()), first);
    // Form_Load has run once, on the first showing; the second call found the slot filled and only
    // brought the window forward.
    QCOMPARE(first->loads, 1);
    QCOMPARE(first->box->text(), QStringLiteral("kept"));

    first->outerWindow()->close();
    QVERIFY(!first->isLoaded());
    Probe* second = ui::showChild(m_probe, m_area.get());
    QVERIFY(second != first);
    QCOMPARE(second->loads, 1);
    QCOMPARE(second->box->text(), QString());
    QCOMPARE(m_area->activeSubWindow(), second->outerWindow());
}

void ServicesTest::closingDuringAHandlerWaitsForItToReturn()
{
    QPointer<Probe> watched = probe();
    bool aliveAfterClose = false;
    probe()->work = [&](Probe& p) {
        // The close arrives while the handler is still on the stack. ui::YieldToEvents() then
        // returns false, which ends the loop below.
        testsupport::duringNextYield([&] { p.outerWindow()->close(); });
        while (ui::YieldToEvents(p)) { }
        // Still here, though closed: only hidden until this handler returns.
        aliveAfterClose = watched && !p.outerWindow()->isVisible();
        p.label->caption(); // touching it is safe
    };
    click(probe()->button);
    QVERIFY(aliveAfterClose);
    // The click has returned, yet the object remains: its deletion waits for the event loop, which
    // settle() runs next.
    QVERIFY(watched);
    settle();
    QVERIFY(!watched);
}

void ServicesTest::endProgramStopsEveryHandlerAndYield()
{
    QObject context;
    bool timerRan = false;
    probe()->work = [&](Probe& p) {
        testsupport::duringNextYield([] { ui::EndProgram(); });
        while (ui::YieldToEvents(p)) { }
        // Queued after the program has ended. Both yields must return without running events, so
        // timerRan stays false.
        QTimer::singleShot(0, &context, [&] { timerRan = true; });
        ui::testing::yieldToEvents();
        ui::testing::yieldToEvents();
    };
    click(probe()->button);
    QVERIFY(ui::programEnding());
    QVERIFY(!timerRan);
    QVERIFY(!m_area->isVisible());
    // The probe is unloaded but not deleted, which is why it can still be used below.
    QVERIFY(!probe()->isLoaded());

    // No handler runs any more.
    const int changes = probe()->changes;
    probe()->box->setText(QStringLiteral("9"));
    QCOMPARE(probe()->changes, changes);
}

void ServicesTest::focusMoveInABackWindowWaitsForIt()
{
    Probe* back = probe();
    // A slot of its own makes showChild() open a second Probe; m_probe would only activate the
    // first.
    QPointer<Probe> frontSlot;
    Probe* front = ui::showChild(frontSlot, m_area.get());
    QTRY_VERIFY(front->box->hasFocus());

    // The back window remembers the request without taking the focus, and honours it once it is
    // brought forward.
    back->moveFocus(back->button);
    QCOMPARE(m_area->currentSubWindow(), front->outerWindow());
    QVERIFY(front->box->hasFocus());

    ui::showChild(m_probe, m_area.get()); // brought forward by the program
    QTRY_VERIFY(back->button->hasFocus());
}

void ServicesTest::noExceptionLeavesAHandler_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("logged");
    QTest::newRow("std::exception") << true << "escaped";
    QTest::newRow("anything else") << false << "(not a std::exception)";
}

void ServicesTest::noExceptionLeavesAHandler()
{
#ifndef QT_NO_DEBUG
    QSKIP("a debug build stops at an exception that escapes a handler");
#endif
    QFETCH(bool, standard);
    QFETCH(QString, logged);
    int runs = 0;
    probe()->work = [&](Probe&) {
        ++runs;
        if (standard)
            throw std::runtime_error("escaped");
        throw 42;
    };
    // A bug, so it is logged, never hidden; the window goes on working.
    const QString message = QStringLiteral("quorin-prime: an event handler let an exception through: ") + logged;
    // Each call absorbs one matching message, and the test fails if that message never comes. It
    // is therefore repeated before the second click.
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
    click(probe()->button);
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
    click(probe()->button);
    QCOMPARE(runs, 2);
    QVERIFY(probe()->isLoaded());
}

// Q_OBJECT in a .cpp file needs the generated moc code included here.
QTEST_MAIN(ServicesTest)
#include "tst_services.moc"
