// Random use of every window, as an impatient user would: seeded sequences
// of toolbar presses, typing, pasting, clicks and closings, with
// computations running and nesting inside each other's yields, and bursts
// of several actions that all land within one yield. After every action
// the program's invariants are checked; a failure names its seed, and
// QUORIN_MONKEY_SEED=N replays that sequence alone.

#include "support/ListingOracle.h"
#include "support/PrimeOracle.h"
#include "support/TestSupport.h"

#include "numeric/Numeric.h"
#include "ui/Form.h"
#include "ui/ProgramEnd.h"
#include "ui/ServiceHooks.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QStringList NastyTexts = {
    QStringLiteral("-50"),        QStringLiteral(" 12 "),      QStringLiteral("12.5"),
    QStringLiteral("1e3"),        QStringLiteral("-1e10"),     QStringLiteral("1,000"),
    QStringLiteral("1e999"),      QStringLiteral("abc"),       QStringLiteral("99999999999"),
    QStringLiteral("-2147483e3"), QStringLiteral("0x10"),      QString::fromUtf8("\xd9\xa3\xd9\xa4"),
    QStringLiteral("+7"),         QStringLiteral("214749263"), QStringLiteral("214748264"),
    QStringLiteral("0"),          QStringLiteral(""),          QStringLiteral("00000000000000000017"),
    QStringLiteral("1\r\n2"),     QStringLiteral("3.5e2x"),
};

const QString CountingMessage = QStringLiteral("Counting");
const QString DoneMessage = QStringLiteral("Done");
const QString FactorsHeading = QStringLiteral("The prime factors of ");
const QString PrimeMessage = QStringLiteral(" is a prime number.");

// The windows a burst acts in, in the order of their toolbar buttons.
enum Window { Factorization, PrimeList, PrimeCount, About };
const char* const WindowNames[] = {"factor", "list", "count", "About"};

// How a sequence ends.
enum class Ending { Exit, MainWindowClosed, LeftOpen };

// Yields within one top-level step far beyond any legitimate run (tens of
// thousands): a count that should have stopped would go on for hours, and
// this ends it with its seed.
constexpr int RunawayTicks = 2'000'000;

// Whether `n` is a prime within the program's 32 bits.
bool isPrime(qint64 n)
{
    return n >= 2 && n <= INT_MAX && testsupport::isPrime(int(n));
}

bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int countValue(const QString& text)
{
    return text == QStringLiteral("No Pairs.") ? 0 : text.toInt();
}

// The two result labels of a count over [lower, reached]: the primes once
// a candidate of 2 or more was examined, the pairs once a prime was found.
std::pair<QString, QString> expectedCountLabels(int lower, int reached, bool disjoined)
{
    if (reached < 2)
        return {};
    const testsupport::PrimeCounts counts = testsupport::countPrimes(lower, reached, disjoined);
    if (counts.primes == 0)
        return {QStringLiteral("0"), QString()};
    return {QString::number(counts.primes),
            counts.pairs == 0 ? QStringLiteral("No Pairs.") : QString::number(counts.pairs)};
}

// What is wrong with `result` as the factorization of `number`, or empty.
QString factorsError(const QString& result, qint64 number)
{
    qint64 product = 1;
    qint64 previous = 1;
    for (const QString& term : result.split(u',')) {
        const QStringList parts = term.trimmed().split(QStringLiteral(" ^ "));
        const qint64 prime = parts.value(0).toLongLong();
        if (parts.size() != 2 || !isPrime(prime) || prime <= previous || parts[1].toInt() < 1)
            return QStringLiteral("bad term '%1' in '%2'").arg(term, result);
        for (int e = parts[1].toInt(); e > 0; --e)
            product *= prime;
        previous = prime;
    }
    return product == number ? QString() : QStringLiteral("'%1' does not multiply to %2").arg(result).arg(number);
}

class Monkey {
public:
    explicit Monkey(quint32 seed)
        : m_seed(seed)
        , m_random(seed)
    {
    }

    // One sequence; returns the first broken invariant, or an empty text.
    QString run(int steps)
    {
        {
            m_program = std::make_unique<testsupport::Program>();
            // Looks in on the windows between the yields of long runs, too:
            // a computation writing where it no longer should shows there,
            // and one that never ends is stopped with its seed.
            QTimer watchdog;
            QObject::connect(&watchdog, &QTimer::timeout, &m_context, [this] {
                if (++m_ticks > RunawayTicks)
                    fail(QStringLiteral("a computation runs on after its step"));
                else if (m_ticks % 32 == 0)
                    check();
            });
            watchdog.start(0);
            for (int i = 0; i < steps && m_failure.isEmpty(); ++i) {
                m_ticks = 0;
                step(0);
            }
            m_ticks = 0;
            if (m_failure.isEmpty())
                finish();
            watchdog.stop();
            ui::testing::setYieldOnEveryCall(false);
            m_program.reset();
        }
        return m_failure.isEmpty() ? QString()
                                   : QStringLiteral("seed %1: %2\n  after: %3")
                                         .arg(m_seed)
                                         .arg(m_failure, m_log.join(QStringLiteral(", ")));
    }

private:
    // Actions queued together, as by a user faster than the program: the
    // rest of them run within one yield of whatever an earlier one started,
    // or right after it when it started nothing. `last` ends the burst.
    struct Burst {
        int left = 0;
        QList<Window> windows;
        std::function<void()> last;
        bool more() const { return left > 0 || last; }
    };

    MDIForm1& main() { return m_program->main(); }
    int pick(int n) { return int(m_random.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    void fail(const QString& what)
    {
        if (!m_failure.isEmpty())
            return;
        m_failure = what;
        // Every computation on the stack ends at its next yield.
        ui::EndProgram();
    }

    void note(const QString& action) { m_log << action; }

    QString randomKeys()
    {
        static const QString keys = QStringLiteral("01234567890123456789ab -.,+e");
        QString text;
        for (int i = pick(12); i >= 0; --i)
            text += keys[pick(int(keys.size()))];
        return text;
    }

    void typeInto(ui::TextBox* box, const QString& name)
    {
        if (!box->isEnabled() || !box->isVisible())
            return;
        switch (pick(6)) {
        case 0: {
            const QString text = NastyTexts[pick(int(NastyTexts.size()))];
            note(name + QStringLiteral(" paste ") + text);
            QApplication::clipboard()->setText(text);
            if (chance(50))
                box->selectAll();
            box->paste();
            break;
        }
        case 1:
            note(name + QStringLiteral(" keys"));
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_Delete);
            break;
        case 2: typeNumber(box, name); break;
        default: {
            const QString text = randomKeys();
            note(name + QStringLiteral(" type ") + text);
            QTest::keyClicks(box, text);
        }
        }
    }

    // A number a user would type: small, or at the top of the range; two
    // of them make a count that ends within its step.
    void typeNumber(ui::TextBox* box, const QString& name)
    {
        if (!box->isEnabled() || !box->isVisible())
            return;
        const QString text = QString::number(chance(70) ? 1 + pick(300) : 214749263 - pick(300));
        note(name + QStringLiteral(" type ") + text);
        QTest::keyClicks(box, text);
    }

    void press(QAbstractButton* button, const QString& name)
    {
        if (!button->isEnabled() || !button->isVisible())
            return;
        note(name);
        testsupport::click(button);
    }

    void pressToolbar(int button)
    {
        note(QStringLiteral("toolbar %1").arg(button));
        m_program->pressToolbarButton(ToolbarButton(button));
    }

    // The burst whose actions are still to come, if any.
    Burst* pendingBurst() { return !m_bursts.empty() && m_bursts.back()->more() ? m_bursts.back() : nullptr; }

    // Runs `action`, and inside one yield of the computation it starts in
    // `running` the pending burst's next actions, or a burst of its own
    // there, or a few more steps; dropped when it starts none, or ends
    // before that yield.
    void withNestedSteps(int depth, bool mustStop, Window running, const std::function<void()>& action)
    {
        ui::testing::setYieldOnEveryCall(true);
        ++m_armed;
        Burst* pending = pendingBurst();
        // Mostly the first yield; sometimes a later one, once the run has
        // written some results.
        int skip = chance(70) ? 0 : pick(60);
        auto* inside = new QTimer(&m_context);
        inside->setSingleShot(true);
        QObject::connect(inside, &QTimer::timeout, &m_context,
                         [this, inside, depth, mustStop, running, pending, skip]() mutable {
                             if (skip-- > 0)
                                 return inside->start(0);
                             note(QStringLiteral("{"));
                             if (pending)
                                 drain(*pending, depth + 1);
                             else if (depth < 3 && chance(70))
                                 burst(depth + 1, {}, running);
                             else {
                                 for (int i = 1 + pick(4); i > 0 && m_failure.isEmpty(); --i)
                                     step(depth + 1);
                             }
                             if (mustStop && m_failure.isEmpty())
                                 stopTheCount();
                             note(QStringLiteral("}"));
                         });
        inside->start(0);
        action();
        delete inside;
        if (--m_armed == 0)
            ui::testing::setYieldOnEveryCall(false);
    }

    void stopTheCount()
    {
        frmPrimeCount* count = main().primeCount;
        if (!count || !count->isLoaded() || count->lblMessage->caption() != CountingMessage)
            return;
        switch (pick(5)) {
        case 0:
            press(count->optDisjoined->isChecked() ? count->optPair : count->optDisjoined,
                  QStringLiteral("count stop by mode"));
            break;
        case 1:
            note(QStringLiteral("count close box"));
            count->outerWindow()->close();
            break;
        case 2: press(count->cmdExit, QStringLiteral("count Quit")); break;
        default: press(count->cmdClear, QStringLiteral("count Cancel"));
        }
        check();
    }

    void step(int depth)
    {
        switch (pick(13)) {
        case 0:
        case 1: pressToolbar(1 + pick(4)); break;
        case 2:
        case 3:
        case 4:
            if (isOpen(Factorization))
                useFactorization(depth);
            break;
        case 5:
        case 6:
            if (isOpen(PrimeList))
                usePrimeList();
            break;
        case 7:
        case 8:
            if (isOpen(PrimeCount))
                usePrimeCount(depth);
            break;
        case 9:
            if (isOpen(About))
                useAbout();
            break;
        default:
            if (depth < 4)
                burst(depth);
        }
        check();
    }

    // A burst of 2 to 6 actions in one window or across two, mostly in
    // `busy` when given, reopening them from the toolbar as it goes; `last`
    // follows them.
    void burst(int depth, std::function<void()> last = {}, std::optional<Window> busy = {})
    {
        static const Window weighted[] = {Factorization, Factorization, Factorization, PrimeList,  PrimeList,
                                          PrimeCount,    PrimeCount,    PrimeCount,    PrimeCount, About};
        Burst burst;
        burst.left = 2 + pick(5);
        burst.windows << (busy && chance(70) ? *busy : weighted[pick(std::size(weighted))]);
        if (chance(40))
            burst.windows << weighted[pick(std::size(weighted))];
        burst.last = std::move(last);
        QStringList names;
        for (Window window : burst.windows)
            names << QString::fromLatin1(WindowNames[window]);
        note(QStringLiteral("burst %1 [").arg(names.join(u'+')));
        m_bursts.push_back(&burst);
        drain(burst, depth);
        m_bursts.pop_back();
        note(QStringLiteral("]"));
    }

    void drain(Burst& burst, int depth)
    {
        while (burst.left > 0 && m_failure.isEmpty()) {
            --burst.left;
            const Window window = burst.windows[pick(int(burst.windows.size()))];
            if (!isOpen(window) || chance(5))
                pressToolbar(chance(75) ? window + 1 : 1 + pick(4));
            else if (chance(80))
                useInvited(window, depth);
            else
                use(window, depth);
            check();
        }
        if (burst.last && m_failure.isEmpty()) {
            const std::function<void()> last = std::move(burst.last);
            burst.last = nullptr;
            last();
            check();
        }
    }

    bool isOpen(Window window)
    {
        switch (window) {
        case Factorization: return main().factorization && main().factorization->isLoaded();
        case PrimeList: return main().primeList && main().primeList->isLoaded();
        case PrimeCount: return main().primeCount && main().primeCount->isLoaded();
        default: return main().about && main().about->isLoaded();
        }
    }

    void use(Window window, int depth)
    {
        switch (window) {
        case Factorization: return useFactorization(depth);
        case PrimeList: return usePrimeList();
        case PrimeCount: return usePrimeCount(depth);
        default: return useAbout();
        }
    }

    // What the window's state invites a user on the way to a result to do
    // next: stop or leave what runs or ran, fill in the entries, start.
    // Chains of these make the bursts that matter: a reset, new endpoints
    // and Perform within one yield of a count; Quit, reopen, a new entry
    // and Enter within one of a factorization.
    void useInvited(Window window, int depth)
    {
        switch (window) {
        case Factorization: {
            frmPrimeFactorization* f = main().factorization;
            if (!f->Text1->isEnabled())
                leave(f, QStringLiteral("factor"));
            else if (!f->cmdPerform->isEnabled())
                clearFactorization(f);
            else if (f->Text1->text().isEmpty())
                typeNumber(f->Text1, QStringLiteral("factor entry"));
            else
                runFactorization(f, depth, chance(70));
            break;
        }
        case PrimeList: {
            frmPrimeList* l = main().primeList;
            if (l->cmdClear->text() == QStringLiteral("&OK") && l->txtEnter->text().isEmpty())
                typeNumber(l->txtEnter, QStringLiteral("list entry"));
            else
                listBrowse(l, pick(4));
            break;
        }
        case PrimeCount: {
            frmPrimeCount* c = main().primeCount;
            if (!c->Text1->isEnabled()) {
                switch (pick(6)) {
                case 0:
                case 1:
                    press(c->optDisjoined->isChecked() ? c->optPair : c->optDisjoined, QStringLiteral("count mode"));
                    break;
                case 2: leave(c, QStringLiteral("count")); break;
                default: press(c->cmdClear, QStringLiteral("count Cancel"));
                }
            } else if (c->Text1->text().isEmpty()) {
                typeNumber(c->Text1, QStringLiteral("count lower"));
            } else if (c->Text2->text().isEmpty()) {
                // Mostly a short interval, one that ends within its step,
                // sometimes typed in descending order.
                const int lower = c->Text1->text().toInt();
                if (isDigits(c->Text1->text()) && lower <= 214749263 && chance(80)) {
                    const int width = 1 + pick(300);
                    const bool down = lower > 214749263 - width || (lower > width && chance(30));
                    const QString upper = QString::number(down ? lower - width : lower + width);
                    note(QStringLiteral("count upper type ") + upper);
                    QTest::keyClicks(c->Text2, upper);
                } else {
                    typeNumber(c->Text2, QStringLiteral("count upper"));
                }
            } else {
                performCount(c, depth);
            }
            break;
        }
        default: useAbout();
        }
    }

    // Quit or the close box.
    template <class Calculator> void leave(Calculator* window, const QString& name)
    {
        if (chance(50))
            press(window->cmdExit, name + QStringLiteral(" Quit"));
        else {
            note(name + QStringLiteral(" close box"));
            window->outerWindow()->close();
        }
    }

    void useAbout()
    {
        if (chance(50))
            press(main().about->cmdOK, QStringLiteral("About OK"));
        else {
            note(QStringLiteral("About Esc"));
            QTest::keyClick(main().about->cmdOK, Qt::Key_Escape);
        }
    }

    void useFactorization(int depth)
    {
        frmPrimeFactorization* f = main().factorization;
        switch (pick(8)) {
        case 0:
        case 1: typeInto(f->Text1, QStringLiteral("factor entry")); break;
        case 2:
        case 3:
        case 6: runFactorization(f, depth, pick(3) != 0); break;
        case 4: press(f->cmdClear, QStringLiteral("factor Clear")); break;
        case 5:
            if (f->Text1->isEnabled()) {
                note(QStringLiteral("factor click box"));
                QTest::mouseClick(f->Text1, Qt::LeftButton);
            }
            break;
        default: leave(f, QStringLiteral("factor"));
        }
    }

    // Enter in the entry or Perform, then checks what the run showed.
    void runFactorization(frmPrimeFactorization* f, int depth, bool enter)
    {
        if (enter ? !f->Text1->isEnabled() : !f->cmdPerform->isEnabled())
            return;
        const QString entry = f->Text1->text();
        const QPointer<frmPrimeFactorization> window = f;
        auto run = [this, f, enter] {
            if (enter) {
                note(QStringLiteral("factor Enter"));
                QTest::keyClick(f->Text1, Qt::Key_Return);
            } else {
                press(f->cmdPerform, QStringLiteral("factor Perform"));
            }
        };
        if (pendingBurst() || (depth < 3 && chance(40)))
            withNestedSteps(depth, false, Factorization, run);
        else
            run();
        checkFactorization(window, entry);
    }

    void clearFactorization(frmPrimeFactorization* f)
    {
        if (chance(50))
            press(f->cmdClear, QStringLiteral("factor Clear"));
        else {
            note(QStringLiteral("factor click box"));
            QTest::mouseClick(f->Text1, Qt::LeftButton);
        }
    }

    void usePrimeList()
    {
        frmPrimeList* l = main().primeList;
        const int choice = pick(12);
        switch (choice) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: listBrowse(l, std::min(choice, 3)); break;
        case 5:
        case 6: typeInto(l->txtEnter, QStringLiteral("list entry")); break;
        case 7:
            press(QList<QAbstractButton*>{l->Option1, l->Option2, l->Option3}[pick(3)], QStringLiteral("list width"));
            break;
        case 8: press(chance(50) ? l->optDisjoined : l->optDisFalse, QStringLiteral("list mode")); break;
        case 9:
            note(QStringLiteral("list tool tips"));
            for (ui::Label* label : {l->lblResult, l->lblPair, l->lblCount})
                QTest::mouseMove(label, QPoint(5 + pick(20), 5));
            break;
        default: leave(l, QStringLiteral("list"));
        }
    }

    // List, Next, Previous, or Clear/OK; each listing is checked.
    void listBrowse(frmPrimeList* l, int button)
    {
        switch (button) {
        case 0:
            press(l->cmdList, QStringLiteral("list List"));
            checkListing();
            break;
        case 1:
            press(l->cmdNext, QStringLiteral("list Next"));
            checkListing();
            break;
        case 2:
            press(l->cmdPrevious, QStringLiteral("list Previous"));
            checkListing();
            break;
        default: {
            const bool ok = l->cmdClear->text() == QStringLiteral("&OK");
            press(l->cmdClear, QStringLiteral("list Clear/OK"));
            if (ok)
                checkListing();
        }
        }
    }

    void usePrimeCount(int depth)
    {
        frmPrimeCount* c = main().primeCount;
        switch (pick(9)) {
        case 0:
        case 1: typeInto(c->Text1, QStringLiteral("count lower")); break;
        case 2:
        case 3: typeInto(c->Text2, QStringLiteral("count upper")); break;
        case 4:
        case 5: performCount(c, depth); break;
        case 6: press(c->cmdClear, QStringLiteral("count Cancel")); break;
        case 7: press(chance(50) ? c->optDisjoined : c->optPair, QStringLiteral("count mode")); break;
        default: leave(c, QStringLiteral("count"));
        }
    }

    void performCount(frmPrimeCount* c, int depth)
    {
        if (!c->cmdPerform->isEnabled())
            return;
        // Long counts are always stopped from inside; short ones may be.
        const double span = qAbs(numeric::LeadingValue(c->Text2->text()) - numeric::LeadingValue(c->Text1->text()));
        const bool mustStop = span > 20000;
        auto perform = [this, c] { press(c->cmdPerform, QStringLiteral("count Perform")); };
        if (mustStop || pendingBurst() || (depth < 3 && chance(40)))
            withNestedSteps(depth, mustStop, PrimeCount, perform);
        else
            perform();
    }

    // Ends the sequence: Exit or the main window's close box, sometimes as
    // the last action of a burst, so inside a yield of what it started; or
    // leaves the windows as they are.
    void finish()
    {
        const auto how = Ending(pick(3));
        std::function<void()> end;
        if (how == Ending::Exit) {
            end = [this] {
                note(QStringLiteral("Exit"));
                m_program->pressToolbarButton(ToolbarButton::Exit);
            };
        } else if (how == Ending::MainWindowClosed) {
            end = [this] {
                note(QStringLiteral("main window close box"));
                main().close();
            };
        }
        if (end && chance(50))
            burst(0, end);
        else if (end)
            end();
        if (how == Ending::Exit && !ui::programEnding())
            fail(QStringLiteral("Exit did not end the program"));
        check();
        for (ui::Form* form : ui::Form::allForms()) {
            const bool closedWithMain = how == Ending::MainWindowClosed && !qobject_cast<frmAbout*>(form);
            if ((ui::programEnding() || closedWithMain) && form->isLoaded())
                fail(QStringLiteral("%1 still loaded after %2")
                         .arg(QString::fromLatin1(form->metaObject()->className()),
                              how == Ending::Exit ? QStringLiteral("Exit") : QStringLiteral("the main window closed")));
        }
    }

    // After every action.
    void check()
    {
        QHash<QString, int> loaded;
        for (ui::Form* form : ui::Form::allForms()) {
            const QString name = QString::fromLatin1(form->metaObject()->className());
            if (form->isLoaded() && ++loaded[name] > 1)
                fail(QStringLiteral("two %1 loaded").arg(name));
            if (!form->isLoaded())
                checkClosedForm(form);
        }
        frmPrimeCount* count = main().primeCount;
        if (count && count->isLoaded() && count->lblMessage->caption() == CountingMessage) {
            const int primes = countValue(count->lblPrimeCount->caption());
            const int pairs = countValue(count->lblPair->caption());
            // Nothing examined yet when empty; endpoints may be negative.
            const QString reachedText = count->lblUEndpoint->caption();
            const int reached = reachedText.isEmpty() ? INT_MIN : reachedText.toInt();
            if (m_counting == count && (primes < m_primes || pairs < m_pairs || reached < m_reached))
                fail(QStringLiteral("count went down"));
            m_counting = count;
            m_primes = primes;
            m_pairs = pairs;
            m_reached = reached;
        } else {
            m_counting = nullptr;
        }
        if (count && count->isLoaded())
            checkCountShown(count);
        frmPrimeFactorization* factorization = main().factorization;
        if (factorization && factorization->isLoaded())
            checkFactorizationShown(factorization);
    }

    // A closed window's labels never change again.
    void checkClosedForm(ui::Form* form)
    {
        QStringList captions;
        for (ui::Label* label : form->findChildren<ui::Label*>())
            captions << label->caption();
        for (auto& seen : m_closed) {
            if (seen.first == form) {
                if (seen.second != captions)
                    fail(QStringLiteral("%1 written after it closed")
                             .arg(QString::fromLatin1(form->metaObject()->className())));
                return;
            }
        }
        m_closed.emplace_back(QPointer<ui::Form>(form), captions);
    }

    // The count window's labels agree with its entries as shown: a running
    // or finished count shows its endpoints in order and the counts of the
    // integers it reached, whichever counts ran in its yields; an answer
    // for equal endpoints is that number's.
    void checkCountShown(frmPrimeCount* c)
    {
        const QString message = c->lblMessage->caption();
        const QString lowerText = c->Text1->text();
        const QString upperText = c->Text2->text();
        const QString shown = QStringLiteral("'%1' with entries %2, %3, endpoints %4 to %5, counts %6 and %7")
                                  .arg(message, lowerText, upperText, c->lblLEndpoint->caption(),
                                       c->lblUEndpoint->caption(), c->lblPrimeCount->caption(), c->lblPair->caption());
        if (message == CountingMessage || message == DoneMessage) {
            bool lowerOk = false;
            bool upperOk = false;
            const int lower = lowerText.toInt(&lowerOk);
            const int upper = upperText.toInt(&upperOk);
            if (c->Text1->isEnabled() || c->Text2->isEnabled() || c->cmdPerform->isEnabled() || !lowerOk || !upperOk
                || lowerText != QString::number(lower) || upperText != QString::number(upper) || lower >= upper
                || c->lblLEndpoint->caption() != lowerText)
                return fail(QStringLiteral("count shows ") + shown);
            // Empty until the first candidate was examined.
            const QString reachedText = c->lblUEndpoint->caption();
            bool reachedOk = false;
            const int reached = reachedText.toInt(&reachedOk);
            if (reachedText.isEmpty()
                    ? message == DoneMessage
                    : !reachedOk || reached < lower || reached > upper || (message == DoneMessage && reached != upper))
                return fail(QStringLiteral("count shows ") + shown);
            const auto expected = reachedText.isEmpty()
                                      ? std::pair<QString, QString>()
                                      : expectedCountLabels(lower, reached, c->optDisjoined->isChecked());
            if (c->lblPrimeCount->caption() != expected.first || c->lblPair->caption() != expected.second)
                fail(QStringLiteral("count shows %1, a fresh sieve %2 and '%3'")
                         .arg(shown, expected.first, expected.second));
        } else if (message.isEmpty() && !c->Text1->isEnabled() && isDigits(lowerText) && isDigits(upperText)) {
            const qint64 first = lowerText.toLongLong();
            const qint64 second = upperText.toLongLong();
            const bool ones = first == 1 && second == 1;
            if (ones != c->cmdPerform->isEnabled() || first != second
                || c->lblPrimeCount->caption() != (isPrime(first) ? QStringLiteral("1") : QStringLiteral("0")))
                fail(QStringLiteral("count answers ") + shown);
        }
    }

    // A finished run's texts stay true to the number they name, also after
    // the entry was edited since.
    void checkFactorizationShown(frmPrimeFactorization* f)
    {
        const QString display = f->lblDisplay->caption();
        const QString result = f->lblResult->caption();
        if (display.startsWith(FactorsHeading)) {
            const QString number = display.mid(FactorsHeading.size(), display.size() - FactorsHeading.size() - 1);
            if (!display.endsWith(u' ') || !isDigits(number))
                return fail(QStringLiteral("factorization shows '%1'").arg(display));
            if (const QString error = factorsError(result, number.toLongLong()); !error.isEmpty())
                fail(error);
        } else if (display.isEmpty() && result.endsWith(PrimeMessage)) {
            const QString number = result.chopped(PrimeMessage.size());
            if (!isDigits(number) || !isPrime(number.toLongLong()))
                fail(QStringLiteral("factorization shows '%1'").arg(result));
        }
    }

    // A finished run multiplies back to its entry.
    void checkFactorization(QPointer<frmPrimeFactorization> f, const QString& entry)
    {
        // Only the window that ran: steps inside its yields may have closed it.
        if (entry.isEmpty() || !f || !f->isLoaded() || !f->Text1->isEnabled())
            return;
        const QString display = f->lblDisplay->caption();
        const QString result = f->lblResult->caption();
        if (display.startsWith(FactorsHeading)) {
            if (display != FactorsHeading + entry + u' ')
                return fail(QStringLiteral("'%1' for entry '%2'").arg(display, entry));
            if (const QString error = factorsError(result, entry.toLongLong()); !error.isEmpty())
                fail(error);
        } else if (display.isEmpty()) {
            const qint64 n = result.section(u' ', 0, 0).toLongLong();
            if (result != QString::number(n) + PrimeMessage || !isPrime(n) || n != entry.toLongLong())
                fail(QStringLiteral("'%1' for entry '%2'").arg(result, entry));
        } else if (display != QStringLiteral("Input integers greater than 1.")) {
            fail(QStringLiteral("a run ended with '%1'").arg(display));
        }
    }

    // A listing shows what a fresh listing of its interval shows.
    void checkListing()
    {
        frmPrimeList* l = main().primeList;
        if (!l || !l->isLoaded())
            return;
        const QString result = l->lblResult->caption();
        if (result == QStringLiteral("Error.") || result.contains(QStringLiteral("out of range")))
            return;
        const int lower = l->lblLowerLimit->caption().toInt();
        const int upper = l->lblUpperLimit->caption().toInt();
        const testsupport::Listing expected =
            testsupport::expectedListing(testsupport::sievePrimes(lower, upper), l->optDisjoined->isChecked());
        if (result != expected.result || l->lblPair->caption() != expected.pair
            || (upper >= 2 && l->lblCount->caption() != expected.count))
            fail(QStringLiteral("listing of %1..%2 differs from a fresh one").arg(lower).arg(upper));
    }

    quint32 m_seed;
    QRandomGenerator m_random;
    QObject m_context;
    std::unique_ptr<testsupport::Program> m_program;
    QString m_failure;
    QStringList m_log;
    int m_armed = 0;
    int m_ticks = 0;
    std::vector<Burst*> m_bursts;
    std::vector<std::pair<QPointer<ui::Form>, QStringList>> m_closed;
    frmPrimeCount* m_counting = nullptr;
    int m_primes = 0;
    int m_pairs = 0;
    int m_reached = 0;
};

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT
private slots:
    void randomUseBreaksNoInvariant();
};

void MonkeyTest::randomUseBreaksNoInvariant()
{
    const int sequences = qEnvironmentVariableIntValue("QUORIN_MONKEY_SEQUENCES") > 0
                              ? qEnvironmentVariableIntValue("QUORIN_MONKEY_SEQUENCES")
                              : 60;
    bool replay = false;
    const quint32 only = quint32(qEnvironmentVariableIntValue("QUORIN_MONKEY_SEED", &replay));
    for (int i = 0; i < (replay ? 1 : sequences); ++i) {
        const quint32 seed = replay ? only : quint32(1000 + i);
        const QString failure = Monkey(seed).run(40);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

QTEST_MAIN(MonkeyTest)
#include "tst_monkey.moc"
