#include "primecount/frmPrimeCount.h"

#include "numeric/ErrorTrap.h"
#include "numeric/TrialDivision.h"
#include "numeric/TwinPairs.h"
#include "primecount/TrappedRun.h"

#include <QScopeGuard>

#include <chrono>

using namespace numeric;

namespace {

const QString CountingMessage = QStringLiteral("Counting");
const QString DoneMessage = QStringLiteral("Done");
const QString NoPairs = QStringLiteral("No Pairs.");
const QString HighestEndpoint = QStringLiteral("214749263");
// What a screen reader hears when the user stops a count; the screen
// shows the window emptied.
const QString StoppedMessage = QStringLiteral("Stopped");
// A long count tells a screen reader its figures this often.
constexpr auto ProgressSpacing = std::chrono::seconds(3);
constexpr double HighestValue = 214749263.0;

const TrapMessages CountMessages{
    QStringLiteral("Endpoint  is out of range.") + QStringLiteral(" Enter a number less than the present one."),
    QStringLiteral("Error."),
};

constexpr quint32 Back = 0x80000003;
constexpr quint32 DarkBlue = 0x00800000;
constexpr quint32 Blue = 0x00FF0000;
constexpr quint32 Highlight = 0x8000000D;

} // namespace

frmPrimeCount::frmPrimeCount()
    : Form("frmPrimeCount", QStringLiteral("Gauss "), 4230, 3825, Back)
{
    using ui::Look;
    using ui::place;
    setMinimizeButton(false);
    const Look option{.back = Back, .fore = DarkBlue};
    const Look entry{.back = 0x00E0E0E0, .fore = 0x00000000, .align = Qt::AlignRight, .border = true};
    const Look caption{.back = Back, .fore = DarkBlue, .align = Qt::AlignHCenter};
    const Look display{.back = 0x00000000,
                       .fore = 0x0000FF00,
                       .font = ui::SansSerif975Bold,
                       .align = Qt::AlignHCenter,
                       .border = true,
                       .copyable = true};

    optDisjoined = place<ui::OptionButton>(this, "optDisjoined", {120, 2880, 525, 195}, QStringLiteral("T"), option,
                                           {.accessibleName = QStringLiteral("Disjoined Pairs: T")});
    optPair = place<ui::OptionButton>(this, "optPair", {600, 2880, 450, 195}, QStringLiteral("F"), option,
                                      {.accessibleName = QStringLiteral("Disjoined Pairs: F")});
    optPair->setChecked(true);
    cmdExit = place<ui::CommandButton>(this, "cmdExit", {2160, 3360, 1905, 375}, QStringLiteral("&Quit"), {});
    cmdClear = place<ui::CommandButton>(this, "cmdClear", {2160, 3000, 1905, 375}, QStringLiteral("&Cancel"), {});
    cmdPerform = place<ui::CommandButton>(this, "cmdPerform", {2160, 2640, 1905, 375}, QStringLiteral("&Perform"), {});
    Text2 = place<ui::TextBox>(this, "Text2", {2160, 1935, 1905, 285}, {}, entry,
                               {.accessibleName = QStringLiteral("Upper Endpoint")});
    Text1 = place<ui::TextBox>(this, "Text1", {90, 1935, 1905, 285}, {}, entry,
                               {.accessibleName = QStringLiteral("Lower Endpoint")});
    Label7 = place<ui::Label>(this, "Label7", {90, 2610, 1185, 195}, QStringLiteral("Disjoined Pairs"),
                              Look{.back = Back, .fore = DarkBlue});
    lblLEndpoint = place<ui::Label>(this, "lblLEndpoint", {135, 2250, 1455, 240}, {},
                                    Look{.back = Back, .fore = Blue, .font = ui::SansSerif825Bold, .copyable = true},
                                    {.accessibleName = QStringLiteral("Interval from")});
    lblUEndpoint = place<ui::Label>(
        this, "lblUEndpoint", {2565, 2250, 1455, 240}, {},
        Look{.back = Back, .fore = Blue, .font = ui::SansSerif825Bold, .align = Qt::AlignRight, .copyable = true},
        {.accessibleName = QStringLiteral("Integer reached")});
    // Two frames of lines, around the results and around the endpoints.
    ui::placeLine(this, "Line10", {4200, 270}, {4200, 1530}, Highlight);
    ui::placeLine(this, "Line9", {45, 1530}, {6165, 1530}, Highlight);
    ui::placeLine(this, "Line7", {45, 270}, {45, 1530}, Highlight);
    ui::placeLine(this, "Line6", {45, 270}, {6165, 270}, Highlight);
    ui::placeLine(this, "Line8", {4095, 1665}, {4095, 2520}, Highlight);
    ui::placeLine(this, "Line5", {45, 2520}, {4095, 2520}, Highlight);
    ui::placeLine(this, "Line2", {45, 1665}, {45, 2520}, Highlight);
    ui::placeLine(this, "Line1", {45, 1665}, {4095, 1665}, Highlight);
    Shape1 = ui::placeShape(this, "Shape1", {0, 2640, 1515, 525}, 0x8000000B);
    Label8 = place<ui::Label>(this, "Label8", {2280, 960, 1905, 240}, QStringLiteral("Pairs of Twin Primes"),
                              Look{.back = Back, .fore = 0x80000018, .align = Qt::AlignHCenter});
    Label4 = place<ui::Label>(
        this, "Label4", {90, 960, 1905, 240}, QStringLiteral("Primes"),
        Look{.back = Back, .fore = 0x80000018, .font = ui::SansSerif825Bold, .align = Qt::AlignHCenter});
    lblPrimeCount = place<ui::Label>(this, "lblPrimeCount", {90, 540, 1905, 375}, {}, display,
                                     {.accessibleName = QStringLiteral("Primes")});
    lblPair = place<ui::Label>(this, "lblPair", {2280, 540, 1905, 375}, {}, display,
                               {.accessibleName = QStringLiteral("Pairs of Twin Primes")});
    Label3 = place<ui::Label>(this, "Label3", {1665, 2250, 825, 240}, QStringLiteral("Interval"), caption);
    Label9 = place<ui::Label>(this, "Label9", {840, 0, 2535, 285}, QStringLiteral("Prime Count"),
                              Look{.back = Back, .fore = DarkBlue, .font = ui::Serif9Bold, .align = Qt::AlignHCenter});
    lblMessage =
        place<ui::Label>(this, "lblMessage", {45, 1260, 4140, 240}, {},
                         Look{.back = Back, .fore = Blue, .font = ui::SansSerif975Bold, .align = Qt::AlignHCenter},
                         {.accessibleName = QStringLiteral("Status")});
    Label2 = place<ui::Label>(this, "Label2", {2160, 1710, 1905, 195}, QStringLiteral("Upper Endpoint"), caption);
    Label1 = place<ui::Label>(this, "Label1", {90, 1710, 1905, 195}, QStringLiteral("Lower Endpoint"), caption);
    for (QWidget* control :
         std::initializer_list<QWidget*>{optDisjoined, optPair, cmdExit, cmdClear, cmdPerform, Text2, Text1})
        control->raise();

    setTabOrder({Text1, Text2, cmdPerform, cmdClear, cmdExit, optPair, optDisjoined});
    // Each caption labels what stands under it, so that a screen reader
    // takes the two as one.
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    Label4->setBuddy(lblPrimeCount);
    Label8->setBuddy(lblPair);

    on(cmdPerform, &QPushButton::clicked, &frmPrimeCount::cmdPerform_Click);
    on(cmdClear, &QPushButton::clicked, &frmPrimeCount::cmdClear_Click);
    on(cmdExit, &QPushButton::clicked, &frmPrimeCount::cmdExit_Click);
    on(optDisjoined, &ui::OptionButton::selected, &frmPrimeCount::optDisjoined_Click);
    on(optPair, &ui::OptionButton::selected, &frmPrimeCount::optPair_Click);
    on(Text1, &ui::TextBox::changed, &frmPrimeCount::Text1_Change);
    on(Text2, &ui::TextBox::changed, &frmPrimeCount::Text2_Change);
    onKeyPress(Text1, &frmPrimeCount::Text1_KeyPress);
    onKeyPress(Text2, &frmPrimeCount::Text2_KeyPress);
}

void frmPrimeCount::Text1_KeyPress(qint16& keyAscii)
{
    ui::keepDigitsOnly(keyAscii);
}

void frmPrimeCount::Text2_KeyPress(qint16& keyAscii)
{
    ui::keepDigitsOnly(keyAscii);
}

void frmPrimeCount::clampEntry(ui::TextBox* entry)
{
    if (LeadingValue(entry->text()) > HighestValue)
        entry->setText(HighestEndpoint);
}

void frmPrimeCount::Text1_Change()
{
    clampEntry(Text1);
}

void frmPrimeCount::Text2_Change()
{
    clampEntry(Text2);
}

void frmPrimeCount::cmdPerform_Click()
{
    ErrorTrap(
        [this] {
            if (Text1->text().isEmpty() || LeadingValue(Text1->text()) == 0) {
                Text1->setText(QString());
                Text2->setText(QString());
                giveFocus(Text1);
                return;
            }
            if (Text2->text().isEmpty() || LeadingValue(Text2->text()) == 0) {
                Text1->setText(QString());
                Text2->setText(QString());
                giveFocus(Text2);
                return;
            }
            if (LeadingValue(Text1->text()) == 1 && LeadingValue(Text2->text()) == 1) {
                Text1->setEnabled(false);
                Text2->setEnabled(false);
                lblPrimeCount->setCaption(QStringLiteral("0"));
                lblPair->setCaption(QStringLiteral("0"));
                announce(countsText());
                return;
            }
            // The focus would hop from each control being disabled to the next,
            // ending on Cancel; go there at once.
            if (QWidget* focused = focusWidget(); focused == Text1 || focused == Text2 || focused == cmdPerform)
                giveFocus(cmdClear);
            Text1->setEnabled(false);
            Text2->setEnabled(false);
            cmdPerform->setEnabled(false);
            CountInterval();
        },
        CountMessages, messageTo(lblMessage));
}

void frmPrimeCount::cmdClear_Click()
{
    ResetWindow();
}

void frmPrimeCount::cmdExit_Click()
{
    Unload();
}

void frmPrimeCount::optDisjoined_Click()
{
    ResetWindow();
}

void frmPrimeCount::optPair_Click()
{
    ResetWindow();
}

void frmPrimeCount::ResetWindow()
{
    if (m_counting)
        announce(StoppedMessage);
    Text1->setText(QString());
    Text2->setText(QString());
    StopRequested.set();
    for (ui::Label* label : {lblPrimeCount, lblPair, lblMessage, lblUEndpoint, lblLEndpoint})
        label->setCaption(QString());
    Text1->setEnabled(true);
    Text2->setEnabled(true);
    cmdPerform->setEnabled(true);
    giveFocus(Text1);
}

void frmPrimeCount::answerEqualEndpoints(Int32 value)
{
    bool prime = value == 2 || value == 3;
    if (!prime)
        prime = value >= 2 && isPrimeByTrialDivision(value);
    lblPrimeCount->setCaption(prime ? QStringLiteral("1") : QStringLiteral("0"));
    lblPair->setCaption(QStringLiteral("0"));
    announce(countsText());
}

QStringList frmPrimeCount::resultLines() const
{
    if (lblPrimeCount->caption().isEmpty())
        return {};
    const auto line = [](const ui::Label* caption, const ui::Label* value) {
        return caption->caption() + QStringLiteral(": ") + value->caption();
    };
    QStringList lines{line(Label4, lblPrimeCount), line(Label8, lblPair)};
    if (!lblLEndpoint->caption().isEmpty())
        lines << lblLEndpoint->accessibleName() + QStringLiteral(" ") + lblLEndpoint->caption() + QStringLiteral(" to ")
                     + lblUEndpoint->caption();
    return lines;
}

QString frmPrimeCount::countsText() const
{
    const QString primes = lblPrimeCount->caption();
    const QString pairs = lblPair->caption();
    // "No Pairs." speaks for itself.
    const bool pairCount = !pairs.isEmpty() && pairs.front().isDigit();
    return Label4->caption() + u' ' + (primes.isEmpty() ? QStringLiteral("0") : primes) + QStringLiteral(", ")
           + (pairCount         ? Label8->caption() + u' ' + pairs
              : pairs.isEmpty() ? Label8->caption() + QStringLiteral(" 0")
                                : pairs);
}

void frmPrimeCount::CountInterval()
{
    ErrorTrap(
        [this] {
            const Int32 first = TextToLong(Text1->text());
            const Int32 second = TextToLong(Text2->text());
            if (first == second) {
                answerEqualEndpoints(first);
                return;
            }
            const Int32 lower = std::min(first, second);
            const Int32 upper = std::max(first, second);
            Text1->setText(NumberText(lower));
            Text2->setText(NumberText(upper));
            lblLEndpoint->setCaption(Text1->text());
            lblMessage->setCaption(CountingMessage);
            announce(CountingMessage);
            const quint64 begun = StopRequested.mark();
            m_counting = true;
            const auto counted = qScopeGuard([this] { m_counting = false; });
            auto progressDue = std::chrono::steady_clock::now() + ProgressSpacing;

            Int32 PrimeCount = 0;
            Int32 PairCount = 0;
            Int32 PreviousPrime = 0;
            Int32 LastPairEnd = 0;
            // The next candidate. Between yields the counts stay in these
            // locals; the labels get them only when events may show them, and
            // at the end, which is all a reader of the labels can tell apart.
            Int32 candidate = lower;
            const auto showCounts = [&] {
                if (candidate == lower)
                    return;
                const Int32 reached = candidate - 1;
                // As a count written on every candidate shows them: the primes
                // from the first candidate from 2 on, the pairs from the first
                // prime on.
                if (reached >= 2)
                    lblPrimeCount->setNumber(PrimeCount);
                if (PrimeCount > 0) {
                    if (PairCount == 0)
                        lblPair->setCaption(NoPairs);
                    else
                        lblPair->setNumber(PairCount);
                }
                lblUEndpoint->setNumber(reached);
            };
            // Before events run, and so seldom enough that a clock read is free.
            const auto beforeEvents = [&] {
                showCounts();
                if (const auto now = std::chrono::steady_clock::now(); now >= progressDue) {
                    progressDue = now + ProgressSpacing;
                    announce(CountingMessage + QStringLiteral(": ") + countsText() + QStringLiteral(", ")
                             + lblUEndpoint->accessibleName() + u' ' + lblUEndpoint->caption());
                }
            };
            for (;;) {
                if (!ui::YieldToEvents(*this, beforeEvents))
                    return; // closed: nothing more is written to it
                // Only events set it or change the pair mode, and they run only
                // in the yield just made: the next candidate is the first to obey.
                if (StopRequested.setSince(begun))
                    break;
                const bool disjoined = optDisjoined->isChecked();
                // This candidate and those whose yields would only count down,
                // as one run.
                const Int32 last = candidate + ui::skipQuietYields(qint64{upper} - candidate);
                primecount::forEachTrapped(
                    candidate, last,
                    [&](Int32 c) { CountCandidate(c, disjoined, PrimeCount, PairCount, PreviousPrime, LastPairEnd); },
                    CountMessages, messageTo(lblMessage));
                candidate = last;
                checkedIncrement(candidate);
                if (candidate > upper)
                    break;
            }
            if (!StopRequested.setSince(begun)) {
                showCounts();
                lblMessage->setCaption(DoneMessage);
                announce(DoneMessage + QStringLiteral(": ") + countsText());
            }
        },
        CountMessages, messageTo(lblMessage));
}

// Inlined into the count loop: one call less per candidate is measurable.
// No branch follows the test's answer, which the processor cannot foresee: a
// composite adds nothing and moves nothing, in the same steps as a prime.
Q_ALWAYS_INLINE void frmPrimeCount::CountCandidate(Int32 candidate, bool disjoined, Int32& PrimeCount, Int32& PairCount,
                                                   Int32& PreviousPrime, Int32& LastPairEnd)
{
    if (candidate < 2)
        return;
    const bool prime = isPrimeByTrialDivision(candidate);
    PrimeCount = checkedAdd(PrimeCount, Int32{prime});
    const bool pair = prime & (PrimeCount > 1) & countsAsTwinPair(candidate, PreviousPrime, LastPairEnd, disjoined);
    PairCount = checkedAdd(PairCount, Int32{pair});
    LastPairEnd = pair ? candidate : LastPairEnd;
    PreviousPrime = prime ? candidate : PreviousPrime;
}
