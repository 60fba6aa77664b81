// What a screen reader finds in the real windows: a name for every control
// that takes the focus and for every result, and the text of each label.
// (Announcements need a platform with an accessibility bridge; the offscreen
// one has none.)

#include "support/TestSupport.h"

#include "about/frmAbout.h"
#include "factor/frmPrimeFactorization.h"
#include "primecount/frmPrimeCount.h"
#include "primelist/frmPrimeList.h"

#include <QAccessible>
#include <QApplication>
#include <QMdiArea>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>
#include <QtTest>

#include <memory>

using testsupport::click;
using testsupport::Program;

namespace {

// No window: the toolbar itself, in a table of the windows its buttons open.
constexpr auto TheToolbar = ToolbarButton(0);

// Every accessible object below `root`, the root included.
void collect(QAccessibleInterface* root, QList<QAccessibleInterface*>& all)
{
    // An object may have no accessible interface; that branch of the walk ends here.
    if (!root)
        return;
    all << root;
    for (int i = 0; i < root->childCount(); ++i)
        collect(root->child(i), all);
}

QString nameOf(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
}

} // namespace

// The tests drive real windows through Program and ask Qt's accessibility interfaces what a screen
// reader would be told: names, roles, rectangles and runs of text. Where windows are compared, a
// _data slot lists them by the toolbar button that opens them, with TheToolbar standing for the
// toolbar itself.
class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyFocusableControlHasAName_data();
    void everyFocusableControlHasAName();
    void namesOfWhatTheUserTypesAndReads_data();
    void namesOfWhatTheUserTypesAndReads();
    void labelsOfferTheirText();
    void extentsAreInScreenPixels_data();
    void extentsAreInScreenPixels();
    void labelsPlaceEachCharacter();
    void anEntryIsOneRunOfText();
    void tabWrapsRoundWithoutTheFrame_data();
    void tabWrapsRoundWithoutTheFrame();
    void theWorkspaceIsTheClientArea();
    void eachNameOnceInAWindow_data();
    void eachNameOnceInAWindow();

private:
    std::unique_ptr<Program> m_program;
};

void AccessibilityTest::init()
{
    m_program = std::make_unique<Program>();
}

// Ends the old windows before the next init starts new ones; left to the assignment there, the old
// program would close after the new one had started.
void AccessibilityTest::cleanup()
{
    m_program.reset();
}

void AccessibilityTest::everyFocusableControlHasAName_data()
{
    QTest::addColumn<ToolbarButton>("button");
    QTest::newRow("main window and factorization") << ToolbarButton::Factorization;
    QTest::newRow("prime list") << ToolbarButton::List;
    QTest::newRow("prime count") << ToolbarButton::Count;
    QTest::newRow("About") << ToolbarButton::About;
}

void AccessibilityTest::everyFocusableControlHasAName()
{
    QFETCH(ToolbarButton, button);
    m_program->pressToolbarButton(button);
    // About is a window of its own, so its row starts the walk there. The other windows lie inside
    // the main window, and a walk from it takes in the toolbar as well.
    QWidget* window =
        button == ToolbarButton::About ? static_cast<QWidget*>(m_program->main().about) : &m_program->main();
    QList<QAccessibleInterface*> all;
    collect(QAccessible::queryAccessibleInterface(window), all);
    // Keeps the loop below from passing on a nearly empty tree, where there would be nothing to
    // fail.
    QVERIFY(all.size() > 5);
    for (QAccessibleInterface* accessible : all) {
        // Objects that cannot take the focus may go nameless. For the others a name made of blanks
        // counts as none.
        if (accessible->state().focusable)
            QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(accessible->object()->objectName() + QStringLiteral(" has no name")));
    }
}

// control is an object name, except in the toolbar rows, where it is the button's caption without
// its blanks. The names are literals, so a name changed in a window has to be changed here too.
void AccessibilityTest::namesOfWhatTheUserTypesAndReads_data()
{
    QTest::addColumn<ToolbarButton>("button");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("toolbar 1") << TheToolbar << "Factorization"
                               << "Factorization";
    QTest::newRow("toolbar 2") << TheToolbar << "List"
                               << "List";
    QTest::newRow("number to factorize") << ToolbarButton::Factorization << "Text1"
                                         << "Number to factorize";
    QTest::newRow("factorization result") << ToolbarButton::Factorization << "lblResult"
                                          << "Result";
    QTest::newRow("factorization status") << ToolbarButton::Factorization << "lblDisplay"
                                          << "Status";
    QTest::newRow("list entry") << ToolbarButton::List << "txtEnter"
                                << "Lower endpoint to list from";
    QTest::newRow("list primes") << ToolbarButton::List << "lblResult"
                                 << "Primes";
    QTest::newRow("list pairs") << ToolbarButton::List << "lblPair"
                                << "Twin-prime pairs";
    QTest::newRow("list statistics") << ToolbarButton::List << "lblCount"
                                     << "Statistics";
    QTest::newRow("list width 10") << ToolbarButton::List << "Option1"
                                   << "Interval of 10";
    QTest::newRow("list width 100") << ToolbarButton::List << "Option2"
                                    << "Interval of 100";
    QTest::newRow("list width 1000") << ToolbarButton::List << "Option3"
                                     << "Interval of 1000";
    QTest::newRow("list focus box") << ToolbarButton::List << "txtFocus"
                                    << "List of Primes";
    QTest::newRow("list next") << ToolbarButton::List << "cmdNext"
                               << "Next interval";
    QTest::newRow("list previous") << ToolbarButton::List << "cmdPrevious"
                                   << "Previous interval";
    QTest::newRow("list lower endpoint") << ToolbarButton::List << "lblLowerLimit"
                                         << "Lower Endpoint";
    QTest::newRow("list upper endpoint") << ToolbarButton::List << "lblUpperLimit"
                                         << "Upper Endpoint";
    // The two options of the list window are named by their bare letter, while the rows for the
    // count window expect the words before it too.
    QTest::newRow("list pair option T") << ToolbarButton::List << "optDisjoined"
                                        << "T";
    QTest::newRow("list pair option F") << ToolbarButton::List << "optDisFalse"
                                        << "F";
    QTest::newRow("count lower endpoint") << ToolbarButton::Count << "Text1"
                                          << "Lower Endpoint";
    QTest::newRow("count upper endpoint") << ToolbarButton::Count << "Text2"
                                          << "Upper Endpoint";
    QTest::newRow("count primes") << ToolbarButton::Count << "lblPrimeCount"
                                  << "Primes";
    QTest::newRow("count pairs") << ToolbarButton::Count << "lblPair"
                                 << "Pairs of Twin Primes";
    QTest::newRow("count reached") << ToolbarButton::Count << "lblUEndpoint"
                                   << "Integer reached";
    QTest::newRow("count from") << ToolbarButton::Count << "lblLEndpoint"
                                << "Interval from";
    QTest::newRow("count status") << ToolbarButton::Count << "lblMessage"
                                  << "Status";
    QTest::newRow("count pair option T") << ToolbarButton::Count << "optDisjoined"
                                         << "Disjoined Pairs: T";
    QTest::newRow("count pair option F") << ToolbarButton::Count << "optPair"
                                         << "Disjoined Pairs: F";
    // The caption has the same name as Text1 of this window; eachNameOnceInAWindow allows that for
    // a caption and the control it labels.
    QTest::newRow("a caption names its label") << ToolbarButton::Count << "Label1"
                                               << "Lower Endpoint";
}

void AccessibilityTest::namesOfWhatTheUserTypesAndReads()
{
    QFETCH(ToolbarButton, button);
    QFETCH(QString, control);
    QFETCH(QString, name);
    MDIForm1& main = m_program->main();
    // Toolbar buttons belong to no form, so this branch finds the action by its caption and asks
    // the widget that the toolbar shows for it.
    if (button == TheToolbar) {
        QAction* action = nullptr;
        for (QAction* candidate : main.Toolbar1->actions()) {
            // Captions carry blanks that the table and the accessible names do not have, so an
            // untrimmed comparison would find nothing.
            if (candidate->text().trimmed() == control)
                action = candidate;
        }
        QVERIFY(action);
        QCOMPARE(nameOf(main.Toolbar1->widgetForAction(action)), name);
        QVERIFY(action->text() != name || name == QStringLiteral("Count")); // the caption keeps its blanks
        return;
    }
    // The window has to be open before form is asked for it, as form gives a window only while it
    // is open.
    m_program->pressToolbarButton(button);
    QWidget* form = m_program->form(button);
    // The search stays inside one form because object names repeat between windows: lblResult and
    // Text1 each occur in two of them.
    QWidget* widget = form->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), name);
}

// A label's text, as shown: the access-key mark is not read.
void AccessibilityTest::labelsOfferTheirText()
{
    m_program->pressToolbarButton(ToolbarButton::List);
    frmPrimeList* list = m_program->main().primeList;
    // Opening the entry box changes this label's caption to "&Enter", which gives the test an
    // access-key mark to look for.
    click(list->cmdClear);
    ui::flushCaptions();
    QAccessibleInterface* input = QAccessible::queryAccessibleInterface(list->lblInput);
    QVERIFY(input && input->textInterface());
    // The mark must be gone from the name and also from the text interface read next, since a
    // screen reader may use either.
    QCOMPARE(input->text(QAccessible::Name), QStringLiteral("Enter"));
    QCOMPARE(input->textInterface()->text(0, input->textInterface()->characterCount()), QStringLiteral("Enter"));

    frmPrimeFactorization* f = m_program->factorization();
    // 12 is 2 x 2 x 3, hence 2 ^ 2 and 3 ^ 1 in the text expected below.
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    click(f->cmdPerform);
    QAccessibleInterface* result = QAccessible::queryAccessibleInterface(f->lblResult);
    QCOMPARE(result->role(), QAccessible::StaticText);
    QCOMPARE(result->textInterface()->text(0, result->textInterface()->characterCount()),
             QStringLiteral("2 ^ 2  ,  3 ^ 1"));
}

// A screen reader and a magnifier place their highlight in the screen's
// pixels: at any display scale (the ctest run "tst_accessibility_scaled"
// has QT_SCALE_FACTOR=1.5) every kind of control reports its rectangle
// there, and finds the control at a point given there.
void AccessibilityTest::extentsAreInScreenPixels_data()
{
    QTest::addColumn<ToolbarButton>("button");
    QTest::addColumn<QString>("control");
    QTest::newRow("toolbar") << TheToolbar << "Toolbar1";
    QTest::newRow("toolbar button") << TheToolbar << "About";
    QTest::newRow("child window") << ToolbarButton::List << "<child window>";
    QTest::newRow("form") << ToolbarButton::List << "frmPrimeList";
    QTest::newRow("label") << ToolbarButton::List << "Label1";
    QTest::newRow("command button") << ToolbarButton::List << "cmdList";
    QTest::newRow("option button") << ToolbarButton::List << "Option2";
    QTest::newRow("frame") << ToolbarButton::List << "Frame1";
    QTest::newRow("text box") << ToolbarButton::Factorization << "Text1";
    QTest::newRow("About") << ToolbarButton::About << "frmAbout";
    QTest::newRow("About's button") << ToolbarButton::About << "cmdOK";
}

void AccessibilityTest::extentsAreInScreenPixels()
{
    QFETCH(ToolbarButton, button);
    QFETCH(QString, control);
    MDIForm1& main = m_program->main();
    if (button != TheToolbar)
        m_program->pressToolbarButton(button);
    QWidget* widget = nullptr;
    if (button == TheToolbar) {
        // In the toolbar rows any control but Toolbar1 leads to the About button, whatever the row
        // says, so a row for another button needs a change here.
        widget = control == QLatin1String("Toolbar1")
                     ? main.Toolbar1
                     : main.Toolbar1->widgetForAction(m_program->toolbarAction(ToolbarButton::About));
    } else if (button == ToolbarButton::About) {
        widget = main.about;
        if (control != QLatin1String("frmAbout"))
            widget = widget->findChild<QWidget*>(control);
    } else {
        // The marker gives the form's parent and other names a control inside the form. The form's
        // own name is a case apart because findChild searches the children and does not return the
        // object it is called on.
        QWidget* form = m_program->form(button);
        widget = control == QLatin1String("<child window>") ? form->parentWidget()
                 : control == form->objectName()            ? form
                                                            : form->findChild<QWidget*>(control);
    }
    QVERIFY(widget && widget->isVisible());
    QWidget* window = widget->window();
    QScreen* screen = window->screen();
    // Widget geometry is in device-independent units and accessible rectangles are in screen
    // pixels. At a scale of 1.5 a control 100 units into its window starts 150 pixels in.
    const qreal scale = screen->devicePixelRatio();
    // The main window fills the screen, all of its pixels but the frame's
    // few (two on each side offscreen, scaled).
    const QRect screenPixels(screen->geometry().topLeft(), screen->geometry().size() * scale);
    const QRect frame = QAccessible::queryAccessibleInterface(&main)->rect();
    // Two units on each side make 4 in all, or 6 pixels at a scale of 1.5, so the 8 leaves a
    // little room.
    QVERIFY2(screenPixels.contains(frame) && frame.width() >= screenPixels.width() - 8
                 && frame.height() >= screenPixels.height() - 8,
             qPrintable(QStringLiteral("the main window reports %1 x %2 on a screen of %3 x %4")
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(screenPixels.width())
                            .arg(screenPixels.height())));

    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(top && accessible);
    // The window's own origin is also taken from the accessibility side, so this part compares a
    // control with its window; the frame check above is what ties the main window to the screen.
    const QRect rect = accessible->rect();
    const QPoint offset = widget->mapTo(window, QPoint(0, 0));
    // The widget's rectangle in the window, in pixels; an option button
    // reports the part that takes clicks, its circle and caption.
    const QRectF pixels(QPointF(top->rect().topLeft()) + QPointF(offset) * scale, QSizeF(widget->size()) * scale);
    const QString reported =
        QStringLiteral("%1 reports %2, %3 %4 x %5 in a window at %6, %7, for %8, %9 %10 x %11 at scale %12")
            .arg(control)
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height())
            .arg(top->rect().x())
            .arg(top->rect().y())
            .arg(offset.x())
            .arg(offset.y())
            .arg(widget->width())
            .arg(widget->height())
            .arg(scale);
    // An option button's rectangle may be smaller than its widget. It must lie inside it, give or
    // take a pixel, and cover more than half of it each way, which rejects an empty or tiny one.
    if (qobject_cast<QRadioButton*>(widget)) {
        QVERIFY2(pixels.adjusted(-1, -1, 1, 1).contains(rect) && rect.width() > pixels.width() / 2
                     && rect.height() > pixels.height() / 2,
                 qPrintable(reported));
    } else {
        // One pixel is allowed for rounding at a fractional scale: 101 units at 1.5 are 151.5
        // pixels, which a rectangle of whole numbers cannot hold.
        QVERIFY2(std::abs(rect.x() - pixels.x()) <= 1 && std::abs(rect.y() - pixels.y()) <= 1
                     && std::abs(rect.width() - pixels.width()) <= 1 && std::abs(rect.height() - pixels.height()) <= 1,
                 qPrintable(reported));
    }

    // The control is found at its centre, from its window down.
    QAccessibleInterface* found = top;
    // childAt may answer with a container instead of the control, so the search goes on from each
    // answer. It stops at the control, to avoid going on into something inside it. When a step
    // finds nothing, found keeps the last object reached and the comparison below fails on that.
    for (QAccessibleInterface* next = top; next; next = next->childAt(rect.center().x(), rect.center().y())) {
        found = next;
        if (found->object() == widget)
            break;
    }
    QCOMPARE(found->object(), widget);
}

// The macro needs only the class declaration above. The test functions defined after it belong to
// the same source and run like the others.
QTEST_MAIN(AccessibilityTest)
// A screen reader's review of the screen reads a label by the places of
// its characters: each one inside the label, along its line, and found
// again at its own place.
void AccessibilityTest::labelsPlaceEachCharacter()
{
    frmPrimeFactorization* f = m_program->factorization();
    QTest::keyClicks(f->Text1, QStringLiteral("360"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    ui::flushCaptions();
    QAccessibleInterface* result = QAccessible::queryAccessibleInterface(f->lblResult);
    QAccessibleTextInterface* text = result->textInterface();
    const int count = text->characterCount();
    // 360 is 8 x 9 x 5, that is 2 ^ 3, 3 ^ 2 and 5 ^ 1.
    QCOMPARE(text->text(0, count), QStringLiteral("2 ^ 3  ,  3 ^ 2  ,  5 ^ 1"));
    const QRect label = result->rect();
    int previousRight = label.left();
    for (int i = 0; i < count; ++i) {
        const QRect character = text->characterRect(i);
        // Only a blank may have an empty rectangle; any other character without one could not be
        // highlighted.
        QVERIFY2(!character.isEmpty() || text->text(i, i + 1) == QLatin1String(" "), qPrintable(QString::number(i)));
        QVERIFY2(label.contains(character.center()), qPrintable(QString::number(i)));
        // The characters have to run from left to right. One pixel of overlap is allowed, since
        // the rectangles are in whole pixels.
        QVERIFY2(character.left() >= previousRight - 1, qPrintable(QStringLiteral("%1: %2..%3 after %4")
                                                                       .arg(i)
                                                                       .arg(character.left())
                                                                       .arg(character.right())
                                                                       .arg(previousRight)));
        previousRight = character.right();
        // The way back from a point to an offset is tried at the character's centre, away from the
        // edges it shares with its neighbours. Blanks are left out, as their rectangles may be
        // empty.
        if (text->text(i, i + 1) != QLatin1String(" "))
            QCOMPARE(text->offsetAtPoint(character.center()), i);
    }
    // Centred, as drawn: as much room on the left as on the right.
    const int leftRoom = text->characterRect(0).left() - label.left();
    const int rightRoom = label.right() - text->characterRect(count - 1).right();
    QVERIFY2(std::abs(leftRoom - rightRoom) <= 4, qPrintable(QStringLiteral("%1 %2").arg(leftRoom).arg(rightRoom)));
    // The offset count lies just past the last character, so there is no rectangle to give.
    QCOMPARE(text->characterRect(count), QRect());
}

// Orca joins attribute runs to find what to read; "123456" as runs that
// each end where they begin is read without its last digit.
void AccessibilityTest::anEntryIsOneRunOfText()
{
    frmPrimeFactorization* f = m_program->factorization();
    QTest::keyClicks(f->Text1, QStringLiteral("123456"));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(f->Text1)->textInterface();
    QVERIFY(text);
    // The offsets are the start, the middle, the last digit and the place after it, where the
    // cursor stands once the digits are typed. The same run must come back from all four.
    for (int offset : {0, 3, 5, 6}) {
        // No run begins or ends at -1, so a call that leaves these unset fails the comparison.
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        // The end is exclusive: 0 to 6 covers the six digits at offsets 0 to 5.
        QCOMPARE(std::pair(start, end), std::pair(0, 6));
    }
    QVERIFY(text->characterRect(5).width() > 0);
}

// Tab and Shift+Tab past either end of a window's order go straight to the
// other end; the focus never rests on the window's frame on the way, where
// a screen reader would be told of the frame after the control.
void AccessibilityTest::tabWrapsRoundWithoutTheFrame_data()
{
    QTest::addColumn<ToolbarButton>("button");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("to");
    QTest::newRow("factorization, after a result") << ToolbarButton::Factorization << "cmdClear" << true << "Text1";
    QTest::newRow("factorization, backwards") << ToolbarButton::Factorization << "Text1" << false << "cmdClear";
    QTest::newRow("list") << ToolbarButton::List << "optDisFalse" << true << "txtFocus";
    QTest::newRow("count") << ToolbarButton::Count << "optDisjoined" << true << "Text1";
}

void AccessibilityTest::tabWrapsRoundWithoutTheFrame()
{
    QFETCH(ToolbarButton, button);
    QFETCH(QString, from);
    QFETCH(bool, forward);
    QFETCH(QString, to);
    frmPrimeFactorization* f = m_program->factorization();
    if (button == ToolbarButton::Factorization) {
        QTest::keyClicks(f->Text1, QStringLiteral("360"));
        QTest::keyClick(f->Text1, Qt::Key_Return);
        // Waits for the result to be out. cmdPerform is then disabled, and Tab passes over
        // disabled controls.
        QTRY_VERIFY(!f->cmdPerform->isEnabled());
    } else {
        m_program->pressToolbarButton(button);
    }
    QWidget* form = m_program->form(button);
    QWidget* start = form->findChild<QWidget*>(from);
    start->setFocus(Qt::TabFocusReason);
    // The focus must have arrived before the watching starts, or its arrival at the first control
    // would be recorded as a visit.
    QTRY_VERIFY(start->hasFocus());
    QList<QWidget*> visited;
    // focusChanged reports each stop of the focus, even a passing one, so a detour over the frame
    // would show as a second entry in visited.
    QMetaObject::Connection watching =
        connect(qApp, &QApplication::focusChanged, this, [&](QWidget*, QWidget* now) { visited << now; });
    QTest::keyClick(start, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    // The lambda refers to the local visited, while the connection is tied to the test object,
    // which lives on after this function returns.
    disconnect(watching);
    QCOMPARE(visited.size(), 1);
    QCOMPARE(visited.front()->objectName(), to);
}

// The main window's workspace behind its child windows is its client area:
// not announced each time the focus enters a child window.
void AccessibilityTest::theWorkspaceIsTheClientArea()
{
    QMdiArea* area = m_program->main().findChild<QMdiArea*>();
    QVERIFY(area);
    QCOMPARE(QAccessible::queryAccessibleInterface(area)->role(), QAccessible::Client);
}

// A screen reader finds a control by its name: within a window no two
// objects share one, but a caption and the control it labels, which it
// presents as one.
void AccessibilityTest::eachNameOnceInAWindow_data()
{
    QTest::addColumn<ToolbarButton>("button");
    // entering opens the entry box through cmdClear, which changes the captions, so the names are
    // checked in that state as well.
    QTest::addColumn<bool>("entering");
    QTest::newRow("factorization") << ToolbarButton::Factorization << false;
    QTest::newRow("prime list") << ToolbarButton::List << false;
    QTest::newRow("prime list, an entry typed") << ToolbarButton::List << true;
    QTest::newRow("prime count") << ToolbarButton::Count << false;
    QTest::newRow("About") << ToolbarButton::About << false;
}

void AccessibilityTest::eachNameOnceInAWindow()
{
    QFETCH(ToolbarButton, button);
    QFETCH(bool, entering);
    MDIForm1& main = m_program->main();
    if (button != ToolbarButton::Factorization)
        m_program->pressToolbarButton(button);
    if (entering)
        click(main.primeList->cmdClear);
    ui::flushCaptions();
    QWidget* form = m_program->form(button);
    QList<QAccessibleInterface*> all;
    // The walk starts at the form and not at the main window, because names may repeat between
    // windows: both the list and the count window have a "Lower Endpoint".
    collect(QAccessible::queryAccessibleInterface(form), all);
    // A multi-hash keeps all objects under their name, where a plain hash would keep just the last
    // one and hide the clash.
    QMultiHash<QString, QAccessibleInterface*> byName;
    for (QAccessibleInterface* accessible : all) {
        // Hidden objects are not met by the user, and unnamed ones would all fall together under
        // the empty name.
        if (!accessible->state().invisible && !accessible->text(QAccessible::Name).isEmpty())
            byName.insert(accessible->text(QAccessible::Name), accessible);
    }
    QStringList shared;
    for (const QString& name : byName.uniqueKeys()) {
        const QList<QAccessibleInterface*> named = byName.values(name);
        if (named.size() == 1)
            continue;
        QStringList objects;
        for (QAccessibleInterface* accessible : named)
            objects << accessible->object()->objectName();
        // Only two objects can be a caption and its control; three or more with one name are
        // reported however they are related.
        bool oneThing = named.size() == 2;
        if (oneThing) {
            // Either of the two may be the control, and the hash does not say which, so the label
            // relations of both are read. One that leads to an object of the pair is enough.
            const auto labels = named.at(0)->relations(QAccessible::Label) + named.at(1)->relations(QAccessible::Label);
            oneThing = std::any_of(labels.begin(), labels.end(), [&](const auto& relation) {
                return relation.first->object() == named.at(0)->object()
                       || relation.first->object() == named.at(1)->object();
            });
        }
        if (!oneThing)
            shared << name + QStringLiteral(": ") + objects.join(u' ');
    }
    // Clashes are gathered over the whole window first, so that one failure shows them together
    // with the object names involved.
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
}

#include "tst_accessibility.moc"
