// The windows' entry handlers and buttons fed arbitrary input (offscreen):
// the bytes choose windows, keys, pasted texts and clicks. After every
// action each open window must be in one of its states, and no entry may
// hold a value above its cap.

#include "app/MDIForm1.h"
#include "app/Program.h"
#include "numeric/Numeric.h"
#include "ui/Form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QToolBar>
#include <QtTest>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Both are created once and reused for every input, so windows left open would still be there in
// the next run.
QApplication* application = nullptr;
MDIForm1* mainWindow = nullptr;

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Key Keys[] = {
    {Qt::Key_0, {}},
    {Qt::Key_1, {}},
    {Qt::Key_5, {}},
    {Qt::Key_9, {}},
    {Qt::Key_Backspace, {}},
    {Qt::Key_Return, {}},
    {Qt::Key_A, {}},
    {Qt::Key_Minus, {}},
    {Qt::Key_Period, {}},
    {Qt::Key_Space, {}},
    {Qt::Key_V, Qt::ControlModifier},
    {Qt::Key_C, Qt::ControlModifier},
    {Qt::Key_X, Qt::ControlModifier},
    {Qt::Key_Z, Qt::ControlModifier},
    {Qt::Key_Home, {}},
    {Qt::Key_Delete, {}},
    {Qt::Key_Left, {}},
    {Qt::Key_Escape, {}},
    {Qt::Key_E, {}},
    {Qt::Key_Plus, {}},
};

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Gives null for a slot whose window was never made or has been destroyed, and for a window that
// exists but is not loaded, so callers need one test.
template <class T> T* open(QPointer<T>& slot)
{
    return slot && slot->isLoaded() ? slot.data() : nullptr;
}

void checkWindows()
{
    using numeric::LeadingValue;
    if (frmPrimeFactorization* f = open(mainWindow->factorization)) {
        require(f->Text1->text().size() <= 9, "factorization entry longer than nine");
        require(f->lblDisplay->caption() != QStringLiteral("Performing."), "factorization left running");
        require(f->Text1->isEnabled() && f->cmdClear->isEnabled() && f->cmdExit->isEnabled(), "factorization controls");
        const QColor back = f->Text1->palette().color(QPalette::Base);
        // The Perform button tells the two states apart: enabled, the entry is light grey and the
        // result empty; disabled, the entry is the darker grey and any result text is accepted.
        if (f->cmdPerform->isEnabled())
            require(back == QColor(0xE0, 0xE0, 0xE0) && f->lblResult->caption().isEmpty(), "factorization ready state");
        else
            require(back == QColor(0xC0, 0xC0, 0xC0), "factorization result state");
    }
    if (frmPrimeList* l = open(mainWindow->primeList)) {
        require(l->txtEnter->text().size() <= 10, "list entry longer than ten");
        // The length limit alone does not keep the cap, as ten digits reach 9999999999, so the
        // value is tested too.
        require(LeadingValue(l->txtEnter->text()) <= 214748264.0, "list entry above its cap");
        // The button's caption serves as the mark of the entering state; the entry's visibility
        // and the label must both agree with it, in either direction.
        const bool entering = l->cmdClear->text() == QStringLiteral("&OK");
        require(entering == l->txtEnter->isVisibleTo(l), "list entry shown out of its state");
        require(entering == (l->lblInput->caption() == QStringLiteral("&Enter")), "list input label");
        require(l->Interval == 9 || l->Interval == 99 || l->Interval == 999, "list width");
        require(l->L_Limit <= 214748264, "list lower endpoint above its cap");
    }
    if (frmPrimeCount* c = open(mainWindow->primeCount)) {
        require(LeadingValue(c->Text1->text()) <= 214749263.0 && LeadingValue(c->Text2->text()) <= 214749263.0,
                "count entry above its cap");
        require(c->Text1->isEnabled() == c->Text2->isEnabled(), "count entries");
        // A one-way rule: enabled entries require an enabled Perform button, but the button may be
        // enabled while the entries are not.
        require(!c->Text1->isEnabled() || c->cmdPerform->isEnabled(), "count ready state");
        const QString message = c->lblMessage->caption();
        require(message.isEmpty() || message == QStringLiteral("Done") || message == QStringLiteral("Error.")
                    || message.startsWith(QStringLiteral("Endpoint  is out of range.")),
                "count message");
    }
}

// Maps a byte to one of five entries by remainder: 7 leaves 2 and so gives the count window's
// Text1. Null means that window is not open, which callers leave to usable().
ui::TextBox* box(int which)
{
    switch (which % 5) {
    case 0:
        if (auto* f = open(mainWindow->factorization))
            return f->Text1;
        break;
    case 1:
        if (auto* l = open(mainWindow->primeList))
            return l->txtEnter;
        break;
    case 2:
        if (auto* c = open(mainWindow->primeCount))
            return c->Text1;
        break;
    case 3:
        if (auto* c = open(mainWindow->primeCount))
            return c->Text2;
        break;
    default:
        if (auto* l = open(mainWindow->primeList))
            return l->txtFocus;
        break;
    }
    return nullptr;
}

// Simulated events go straight to a widget, so this test keeps the fuzzer from driving controls a
// user could not reach. Null counts as unusable.
bool usable(QWidget* widget)
{
    return widget && widget->isEnabled() && widget->isVisible();
}

void press(QAbstractButton* button)
{
    if (usable(button))
        QTest::mouseClick(button, Qt::LeftButton);
}

// Remainders 0 to 2 press factorization buttons, 3 to 7 list buttons, 8 to 10 count buttons and 11
// the about window's OK. A closed window makes the action do nothing.
void pressButton(int which)
{
    frmPrimeFactorization* f = open(mainWindow->factorization);
    frmPrimeList* l = open(mainWindow->primeList);
    frmPrimeCount* c = open(mainWindow->primeCount);
    switch (which % 12) {
    case 0:
        if (f)
            press(f->cmdPerform);
        break;
    case 1:
        if (f)
            press(f->cmdClear);
        break;
    case 2:
        if (f)
            press(f->cmdExit);
        break;
    case 3:
        if (l)
            press(l->cmdList);
        break;
    case 4:
        if (l)
            press(l->cmdNext);
        break;
    case 5:
        if (l)
            press(l->cmdPrevious);
        break;
    case 6:
        if (l)
            press(l->cmdClear);
        break;
    case 7:
        if (l)
            press(l->cmdExit);
        break;
    // The distance is taken without sign, so entries in reverse order are limited as well: 5000
    // and 8000 may run, 8001 and 5000 may not.
    case 8:
        // Only counts that end soon: a fuzz input must finish.
        if (c && qAbs(numeric::LeadingValue(c->Text2->text()) - numeric::LeadingValue(c->Text1->text())) <= 3000)
            press(c->cmdPerform);
        break;
    case 9:
        if (c)
            press(c->cmdClear);
        break;
    case 10:
        if (c)
            press(c->cmdExit);
        break;
    default:
        if (auto* a = open(mainWindow->about))
            press(a->cmdOK);
        break;
    }
}

void pressOption(int which)
{
    frmPrimeList* l = open(mainWindow->primeList);
    frmPrimeCount* c = open(mainWindow->primeCount);
    switch (which % 7) {
    case 0:
        if (l)
            press(l->Option1);
        break;
    case 1:
        if (l)
            press(l->Option2);
        break;
    case 2:
        if (l)
            press(l->Option3);
        break;
    case 3:
        if (l)
            press(l->optDisFalse);
        break;
    case 4:
        if (l)
            press(l->optDisjoined);
        break;
    case 5:
        if (c)
            press(c->optPair);
        break;
    default:
        if (c)
            press(c->optDisjoined);
        break;
    }
}

void closeWindow(int which)
{
    ui::Form* form = nullptr;
    switch (which % 4) {
    case 0: form = open(mainWindow->factorization); break;
    case 1: form = open(mainWindow->primeList); break;
    case 2: form = open(mainWindow->primeCount); break;
    default: form = open(mainWindow->about); break;
    }
    if (form)
        form->outerWindow()->close();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The platform is chosen while QApplication is constructed, so the variable has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they are static to outlive this call.
    static int argc = 1;
    static char name[] = "fuzz_entries";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);
    prepareApplication();
    mainWindow = new MDIForm1;
    mainWindow->start();
    return 0;
}

// Reads the input as a stream: one byte selects an action and the following bytes are its
// arguments. Bytes 0 and 1, for example, trigger the second toolbar action, which opens the list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    // Past the end it yields 0, so an input cut off in mid-action still runs to completion.
    auto next = [&]() -> int { return at < size ? data[at++] : 0; };
    while (at < size) {
        const int action = next();
        switch (action % 8) {
        // The remainder stops at 3 to leave out the fifth action, Exit, which would end the
        // fuzzing process.
        case 0: mainWindow->Toolbar1->actions().at(next() % 4)->trigger(); break;
        case 1:
            // The key byte is read only if the entry is usable; otherwise it becomes the next
            // action.
            if (ui::TextBox* target = box(next()); usable(target)) {
                const Key& key = Keys[size_t(next()) % std::size(Keys)];
                QTest::keyClick(target, key.key, key.modifiers);
            }
            break;
        case 2: {
            ui::TextBox* target = box(next());
            // At most 23 bytes, and no more than are left, so the read never runs past the input.
            const size_t length = std::min(size_t(next() % 24), size - at);
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + at), qsizetype(length));
            at += length;
            if (usable(target)) {
                QApplication::clipboard()->setText(text);
                if (next() % 2)
                    target->selectAll();
                target->paste();
            }
            break;
        }
        case 3: pressButton(next()); break;
        case 4: pressOption(next()); break;
        case 5:
            if (auto* f = open(mainWindow->factorization); f && usable(f->Text1))
                QTest::mouseClick(f->Text1, Qt::LeftButton);
            break;
        // Types up to nine digits in one action: after the action byte, the bytes 0, 3, 1, 2, 5
        // type 125 into the factorization entry.
        case 6:
            if (ui::TextBox* target = box(next()); usable(target)) {
                QString digits;
                for (int n = next() % 10; n > 0; --n)
                    digits += QChar(u'0' + next() % 10);
                QTest::keyClicks(target, digits);
            }
            break;
        default: closeWindow(next()); break;
        }
        checkWindows();
    }
    // The next input starts with no window open.
    for (ui::Form* form : ui::Form::allForms())
        form->Unload();
    // Handles events still queued after the unloading, so that they do not arrive in the middle of
    // the next input.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return 0;
}
