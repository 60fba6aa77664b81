// Random use of every window, as an impatient user would: seeded sequences
// of toolbar presses, typing, pasting, clicks and closings, with
// computations running and nesting inside each other's yields. After every
// step the program's invariants are checked; a failure names its seed, and
// QUORIN_MONKEY_SEED=N replays that sequence alone.

#include "support/ListingOracle.h"
#include "support/TestSupport.h"

#include "numeric/Numeric.h"
#include "ui/Form.h"
#include "ui/Services.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QStringList NastyTexts = {
    QStringLiteral("-50"), QStringLiteral(" 12 "), QStringLiteral("12.5"), QStringLiteral("1e3"),
    QStringLiteral("-1e10"), QStringLiteral("1,000"), QStringLiteral("1e999"), QStringLiteral("abc"),
    QStringLiteral("99999999999"), QStringLiteral("-2147483e3"), QStringLiteral("0x10"),
    QString::fromUtf8("\xd9\xa3\xd9\xa4"), QStringLiteral("+7"), QStringLiteral("214749263"),
    QStringLiteral("214748264"), QStringLiteral("0"), QStringLiteral(""), QStringLiteral("00000000000000000017"),
    QStringLiteral("1\r\n2"), QStringLiteral("3.5e2x"),
};

bool isPrime(qint64 n)
{
    if (n < 2)
        return false;
    for (qint64 d = 2; d * d <= n; ++d) {
        if (n % d == 0)
            return false;
    }
    return true;
}

int countValue(const QString& text)
{
    return text == QStringLiteral("No Pairs.") ? 0 : text.toInt();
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
            for (int i = 0; i < steps && m_failure.isEmpty(); ++i)
                step(0);
            if (m_failure.isEmpty())
                finish();
            ui::testing::setYieldOnEveryCall(false);
            m_program.reset();
        }
        return m_failure.isEmpty() ? QString() : QStringLiteral("seed %1: %2\n  after: %3").arg(m_seed).arg(m_failure, m_log.join(QStringLiteral(", ")));
    }

private:
    MDIForm1& main() { return m_program->main(); }
    int pick(int n) { return int(m_random.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    void fail(const QString& what)
    {
        if (m_failure.isEmpty())
            m_failure = what;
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
        switch (pick(5)) {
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
        default: {
            const QString text = randomKeys();
            note(name + QStringLiteral(" type ") + text);
            QTest::keyClicks(box, text);
        }
        }
    }

    void press(QAbstractButton* button, const QString& name)
    {
        if (!button->isEnabled() || !button->isVisible())
            return;
        note(name);
        testsupport::click(button);
    }

    // Runs `action`, and a few more steps inside the first yield of the
    // computation it starts; dropped when it starts none.
    void withNestedSteps(int depth, bool mustStop, const std::function<void()>& action)
    {
        ui::testing::setYieldOnEveryCall(true);
        ++m_pendingBursts;
        auto* burst = new QTimer(&m_context);
        burst->setSingleShot(true);
        QObject::connect(burst, &QTimer::timeout, &m_context, [this, depth, mustStop] {
            for (int i = 1 + pick(4); i > 0 && m_failure.isEmpty(); --i)
                step(depth + 1);
            if (mustStop)
                stopTheCount();
        });
        burst->start(0);
        action();
        delete burst;
        if (--m_pendingBursts == 0)
            ui::testing::setYieldOnEveryCall(false);
    }

    void stopTheCount()
    {
        frmPrimeCount* count = main().primeCount;
        if (!count || !count->isLoaded() || count->lblMessage->caption() != QStringLiteral("Counting"))
            return;
        switch (pick(5)) {
        case 0: press(count->optDisjoined->isChecked() ? count->optPair : count->optDisjoined, QStringLiteral("count stop by mode")); break;
        case 1: note(QStringLiteral("count close box")); count->frame()->close(); break;
        case 2: press(count->cmdExit, QStringLiteral("count Quit")); break;
        default: press(count->cmdClear, QStringLiteral("count Cancel"));
        }
        check();
    }

    void step(int depth)
    {
        switch (pick(10)) {
        case 0:
        case 1: {
            const int button = 1 + pick(4);
            note(QStringLiteral("toolbar %1").arg(button));
            m_program->pressToolbarButton(button);
            break;
        }
        case 2:
        case 3:
        case 4:
            if (main().factorization && main().factorization->isLoaded())
                useFactorization(depth);
            break;
        case 5:
        case 6:
            if (main().primeList && main().primeList->isLoaded())
                usePrimeList();
            break;
        case 7:
        case 8:
            if (main().primeCount && main().primeCount->isLoaded())
                usePrimeCount(depth);
            break;
        default:
            if (main().about && main().about->isLoaded()) {
                if (chance(50))
                    press(main().about->cmdOK, QStringLiteral("About OK"));
                else
                    QTest::keyClick(main().about->cmdOK, Qt::Key_Escape);
            }
        }
        check();
    }

    void useFactorization(int depth)
    {
        frmPrimeFactorization* f = main().factorization;
        switch (pick(8)) {
        case 0:
        case 1:
            typeInto(f->Text1, QStringLiteral("factor entry"));
            break;
        case 2:
        case 3: {
            if (!f->Text1->isEnabled())
                break;
            note(QStringLiteral("factor Enter"));
            const QString entry = f->Text1->text();
            const QPointer<frmPrimeFactorization> window = f;
            auto enter = [f] { QTest::keyClick(f->Text1, Qt::Key_Return); };
            if (depth < 3 && chance(40))
                withNestedSteps(depth, false, enter);
            else
                enter();
            checkFactorization(window, entry);
            break;
        }
        case 4:
            press(f->cmdClear, QStringLiteral("factor Clear"));
            break;
        case 5:
            if (f->Text1->isEnabled()) {
                note(QStringLiteral("factor click box"));
                QTest::mouseClick(f->Text1, Qt::LeftButton);
            }
            break;
        case 6: {
            const QString entry = f->Text1->text();
            const QPointer<frmPrimeFactorization> window = f;
            const bool runs = f->cmdPerform->isEnabled();
            press(f->cmdPerform, QStringLiteral("factor Perform"));
            if (runs)
                checkFactorization(window, entry);
            break;
        }
        default:
            if (chance(50))
                press(f->cmdExit, QStringLiteral("factor Quit"));
            else {
                note(QStringLiteral("factor close box"));
                f->frame()->close();
            }
        }
    }

    void usePrimeList()
    {
        frmPrimeList* l = main().primeList;
        switch (pick(12)) {
        case 0: press(l->cmdList, QStringLiteral("list List")); checkListing(); break;
        case 1: press(l->cmdNext, QStringLiteral("list Next")); checkListing(); break;
        case 2: press(l->cmdPrevious, QStringLiteral("list Previous")); checkListing(); break;
        case 3:
        case 4: {
            const bool ok = l->cmdClear->text() == QStringLiteral("&OK");
            press(l->cmdClear, QStringLiteral("list Clear/OK"));
            if (ok)
                checkListing();
            break;
        }
        case 5:
        case 6: typeInto(l->txtEnter, QStringLiteral("list entry")); break;
        case 7: press(QList<QAbstractButton*>{l->Option1, l->Option2, l->Option3}[pick(3)], QStringLiteral("list width")); break;
        case 8: press(chance(50) ? l->optDisjoined : l->optDisFalse, QStringLiteral("list mode")); break;
        case 9:
            note(QStringLiteral("list tool tips"));
            for (ui::Label* label : {l->lblResult, l->lblPair, l->lblCount})
                QTest::mouseMove(label, QPoint(5 + pick(20), 5));
            break;
        default:
            if (chance(50))
                press(l->cmdExit, QStringLiteral("list Quit"));
            else {
                note(QStringLiteral("list close box"));
                l->frame()->close();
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
        case 5: {
            if (!c->cmdPerform->isEnabled())
                break;
            // Long counts are always stopped from inside; short ones may be.
            const double span = qAbs(numeric::LeadingValue(c->Text2->text()) - numeric::LeadingValue(c->Text1->text()));
            const bool mustStop = span > 20000;
            auto perform = [this, c] { press(c->cmdPerform, QStringLiteral("count Perform")); };
            if (mustStop || (depth < 3 && chance(40)))
                withNestedSteps(depth, mustStop, perform);
            else
                perform();
            break;
        }
        case 6: press(c->cmdClear, QStringLiteral("count Cancel")); break;
        case 7: press(chance(50) ? c->optDisjoined : c->optPair, QStringLiteral("count mode")); break;
        default:
            if (chance(50))
                press(c->cmdExit, QStringLiteral("count Quit"));
            else {
                note(QStringLiteral("count close box"));
                c->frame()->close();
            }
        }
    }

    void finish()
    {
        switch (pick(3)) {
        case 0:
            note(QStringLiteral("Exit"));
            m_program->pressToolbarButton(5);
            if (!ui::programEnding())
                fail(QStringLiteral("Exit did not end the program"));
            break;
        case 1:
            note(QStringLiteral("main window close box"));
            main().close();
            break;
        default:
            break;
        }
        check();
        for (ui::Form* form : ui::Form::allForms()) {
            if (ui::programEnding() && form->isLoaded())
                fail(QStringLiteral("%1 still loaded after Exit").arg(QString::fromLatin1(form->metaObject()->className())));
        }
    }

    // After every step.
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
        if (count && count->isLoaded() && count->lblMessage->caption() == QStringLiteral("Counting")) {
            const int primes = countValue(count->lblPrimeCount->caption());
            const int pairs = countValue(count->lblPair->caption());
            const int reached = count->lblUEndpoint->caption().toInt();
            if (m_counting == count && (primes < m_primes || pairs < m_pairs || reached < m_reached))
                fail(QStringLiteral("count went down"));
            m_counting = count;
            m_primes = primes;
            m_pairs = pairs;
            m_reached = reached;
        } else {
            m_counting = nullptr;
        }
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
                    fail(QStringLiteral("%1 written after it closed").arg(QString::fromLatin1(form->metaObject()->className())));
                return;
            }
        }
        m_closed.emplace_back(QPointer<ui::Form>(form), captions);
    }

    // A finished run multiplies back to its entry.
    void checkFactorization(QPointer<frmPrimeFactorization> f, const QString& entry)
    {
        // Only the window that ran: steps inside its yields may have closed it.
        if (entry.isEmpty() || !f || !f->isLoaded() || !f->Text1->isEnabled())
            return;
        const QString display = f->lblDisplay->caption();
        const QString result = f->lblResult->caption();
        const QString heading = QStringLiteral("The prime factors of ");
        if (display.startsWith(heading)) {
            if (display != heading + entry + u' ')
                return fail(QStringLiteral("'%1' for entry '%2'").arg(display, entry));
            const qint64 number = entry.toLongLong();
            qint64 product = 1;
            for (QString term : result.split(u',')) {
                const QStringList parts = term.trimmed().split(QStringLiteral(" ^ "));
                if (parts.size() != 2 || !isPrime(parts[0].toLongLong()))
                    return fail(QStringLiteral("bad term '%1' in '%2'").arg(term, result));
                for (int e = parts[1].toInt(); e > 0; --e)
                    product *= parts[0].toLongLong();
            }
            if (product != number)
                fail(QStringLiteral("'%1' does not multiply to %2").arg(result).arg(number));
        } else if (display.isEmpty()) {
            const qint64 n = result.section(u' ', 0, 0).toLongLong();
            if (result != QString::number(n) + QStringLiteral(" is a prime number.") || !isPrime(n) || n != entry.toLongLong())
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
        const testsupport::Listing expected
            = testsupport::expectedListing(testsupport::sievePrimes(lower, upper), l->optDisjoined->isChecked());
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
    int m_pendingBursts = 0;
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
