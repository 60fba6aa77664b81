/*
 * Lists the primes and twin-prime pairs of one interval of integers on a form and pages through
 * the number line. The buttons and the entry box settle L_Limit, the interval options settle
 * Interval, and ListInterval walks the range, handing each integer to ListCandidate, which writes
 * the result labels as it goes. The lower endpoint label is more than display, because
 * limitFromLabel reads the number back from its caption. ClearMode makes one button serve to open
 * the entry and to confirm it. Form_Load has to set the starting limit and width before a handler
 * uses them, since the constructor only builds and connects the controls.
 */
#include "primelist/frmPrimeList.h"

#include "numeric/ErrorTrap.h"
#include "numeric/TrialDivision.h"
#include "numeric/TwinPairs.h"

using namespace numeric;

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString PrimeSeparator = QStringLiteral("    ");
// The statistics line's gaps are 21 blanks each.
const QString Gap(21, u' ');
const QString StatisticsHead = QStringLiteral("Statistics") + Gap;
const QString NoneBracket = QStringLiteral("[") + QStringLiteral("   None  ") + QStringLiteral("]");
const QString CountHead = Gap + QStringLiteral("Count: ");
const QString PairsHead = Gap + QStringLiteral("Number of Pairs: ");
const QString NoPairs = QStringLiteral("No Pairs.");
const QString OnePairHeading = QStringLiteral("Pair of Twin Primes:");
const QString PairsHeading = QStringLiteral("Pairs of Twin Primes:");
const QString LowerEndpoint = QStringLiteral("Lower Endpoint");
const QString ClearCaption = QStringLiteral("&Clear / Enter");
const QString OkCaption = QStringLiteral("&OK");
const QString TipHead = QStringLiteral("Between the integers ");

const TrapMessages ListMessages{
    QStringLiteral("Lower Endpoint  is out of range.") + QStringLiteral(" Enter a number less than the present one."),
    QStringLiteral("Error."),
};

// Eight line breaks move the text to the middle of the result label, and
// 82 blanks centre it there.
const QString NoPrimesText = CrLf.repeated(8) + QString(82, u' ') + QStringLiteral("No Primes.");

// Keeps the upper endpoint inside Int32 at every width: with the widest interval it is 214748264 +
// 999 = 214749263.
constexpr Int32 HighestLower = 214748264;
constexpr quint32 ArrowColor = 0x00FFC0C0;
constexpr quint32 Grey = 0x00808080;
constexpr quint32 DarkBlue = 0x00800000;

} // namespace

frmPrimeList::frmPrimeList()
    : Form("frmPrimeList", QStringLiteral("Eratosthenes"), 8355, 5790, Grey)
{
    using ui::Look;
    using ui::place;
    ui::setRoleColor(this, QPalette::WindowText, 0x00000000);
    const Look option{.back = Grey, .fore = DarkBlue};
    const Look button{.back = Grey};
    const Look arrowButton{.back = Grey, .font = ui::SansSerif975};
    const Look caption{.back = Grey, .fore = DarkBlue, .align = Qt::AlignHCenter};
    const Look endpoint{.back = 0x00C0C0C0, .align = Qt::AlignHCenter, .border = true};

    txtFocus = place<ui::TextBox>(this, "txtFocus", {3540, 3060, 1545, 285}, {}, Look{.back = Grey},
                                  {.accessibleName = QStringLiteral("List of Primes")});
    Frame1 = place<ui::Frame>(this, "Frame1", {3150, 5445, 2085, 285}, QStringLiteral("Disjoined Pairs"), option);
    // The frame names the pair-mode group; each option is named by its own
    // caption, so that the group is heard once, with the choice.
    optDisFalse = place<ui::OptionButton>(Frame1, "optDisFalse", {1665, 0, 375, 240}, QStringLiteral("F"), option,
                                          {.accessibleName = QStringLiteral("F")});
    // Positions inside the frame count from its own corner, not from the form's.
    optDisjoined = place<ui::OptionButton>(Frame1, "optDisjoined", {1215, -45, 465, 330}, QStringLiteral("T"), option,
                                           {.accessibleName = QStringLiteral("T")});
    optDisFalse->setChecked(true);
    txtEnter = place<ui::TextBox>(this, "txtEnter", {90, 3060, 1500, 300}, {},
                                  Look{.back = 0x00FFC0C0, .align = Qt::AlignRight, .border = true},
                                  {.accessibleName = QStringLiteral("Lower endpoint to list from")});
    // Ten digits can exceed an Int32, for instance 9999999999, so txtEnter_Change has to bring the
    // value down before converting it.
    txtEnter->setMaxLength(10);
    cmdClear = place<ui::CommandButton>(this, "cmdClear", {6840, 3240, 1455, 375}, {}, button);
    cmdPrevious = place<ui::CommandButton>(this, "cmdPrevious", {5265, 3240, 1455, 375}, QStringLiteral("<"),
                                           arrowButton, {.accessibleName = QStringLiteral("Previous interval")});
    // The interval captions give the distance between the endpoints. Both ends are listed, so 999
    // covers 1000 integers.
    Option3 = place<ui::OptionButton>(this, "Option3", {1980, 5445, 690, 285}, QStringLiteral("999"), option,
                                      {.accessibleName = QStringLiteral("Interval of 1000")});
    Option2 = place<ui::OptionButton>(this, "Option2", {1260, 5445, 690, 285}, QStringLiteral("99"), option,
                                      {.accessibleName = QStringLiteral("Interval of 100")});
    Option1 = place<ui::OptionButton>(this, "Option1", {540, 5445, 690, 285}, QStringLiteral("9"), option,
                                      {.accessibleName = QStringLiteral("Interval of 10")});
    // Has to agree with the Interval of 99 that Form_Load sets.
    Option2->setChecked(true);
    cmdExit = place<ui::CommandButton>(this, "cmdExit", {6840, 5400, 1455, 375}, QStringLiteral("&Quit"), button);
    cmdNext = place<ui::CommandButton>(this, "cmdNext", {5265, 2835, 1455, 375}, QStringLiteral(">"), arrowButton,
                                       {.accessibleName = QStringLiteral("Next interval")});
    cmdList = place<ui::CommandButton>(this, "cmdList", {6840, 2835, 1455, 375}, QStringLiteral("&List"), button);
    ui::placeLine(this, "Line9", {45, 5355}, {8280, 5355}, 0x00404040);
    Label1 = place<ui::Label>(
        this, "Label1", {3045, 0, 2265, 285}, QStringLiteral("List of Primes"),
        Look{.back = Grey, .fore = DarkBlue, .font = ui::Serif975Bold, .align = Qt::AlignHCenter, .border = true});
    // Two sunken boxes: dark lines top and left, light lines bottom and right.
    ui::placeLine(this, "Line8", {45, 2790}, {45, 3600}, 0x00404040);
    ui::placeLine(this, "Line7", {45, 2790}, {3330, 2790}, 0x00404040);
    ui::placeLine(this, "Line6", {45, 3600}, {3330, 3600}, 0x80000016);
    ui::placeLine(this, "Line5", {3330, 2790}, {3330, 3600}, 0x80000016);
    Label3 = place<ui::Label>(this, "Label3", {90, 3375, 3165, 195}, QStringLiteral("Interval"), caption);
    lblInput = place<ui::Label>(this, "lblInput", {90, 2835, 1500, 195}, QStringLiteral("Enter"), caption);
    // Takes the same rectangle as lblInput, so code that shows the hint also hides lblInput, and
    // browsingPreamble swaps them back.
    lblArrow = place<ui::Label>(
        this, "lblArrow", {90, 2835, 1500, 195}, QStringLiteral(">>"),
        Look{.back = Grey, .fore = 0x0080C0FF, .font = ui::SansSerif825Bold, .align = Qt::AlignHCenter});
    ui::placeLine(this, "Line3", {5265, 5400}, {5265, 5760}, 0x80000016);
    ui::placeLine(this, "Line4", {45, 5760}, {5265, 5760}, 0x80000016);
    ui::placeLine(this, "Line2", {45, 5400}, {45, 5760}, 0x00404040);
    ui::placeLine(this, "Line1", {45, 5400}, {5265, 5400}, 0x00404040);
    lblPlus = place<ui::Label>(this, "lblPlus", {1755, 2835, 1500, 195}, {}, caption);
    // A pixel wider than designed, in the window's own grey: "* Fix" fills
    // the designed width to a fraction of a pixel, and half a device pixel
    // off the grid at 1.25 or 1.75 its last glyph's edge would be cut.
    Label2 = place<ui::Label>(this, "Label2", {90, 5445, 345, 285}, QStringLiteral("* Fix"),
                              Look{.back = Grey, .fore = DarkBlue});
    lblResult = place<ui::Label>(this, "lblResult", {45, 315, 8250, 2460}, {},
                                 Look{.back = 0x00FFFFFF, .fore = 0x00000000, .border = true, .copyable = true},
                                 {.accessibleName = QStringLiteral("Primes")});
    // The caption given here stands only until Form_Load writes the first endpoint.
    lblLowerLimit = place<ui::Label>(this, "lblLowerLimit", {90, 3060, 1500, 300}, QStringLiteral("lblLowerLimit"),
                                     endpoint, {.accessibleName = QStringLiteral("Lower Endpoint")});
    lblPair =
        place<ui::Label>(this, "lblPair", {45, 3690, 8250, 1275}, {},
                         Look{.back = 0x00E0E0E0, .fore = 0x00400000, .align = Qt::AlignHCenter, .copyable = true},
                         {.accessibleName = QStringLiteral("Twin-prime pairs")});
    lblCount =
        place<ui::Label>(this, "lblCount", {45, 4995, 8250, 330}, {},
                         Look{.back = 0x00FFFFFF, .fore = 0x00000000, .align = Qt::AlignHCenter, .copyable = true},
                         {.accessibleName = QStringLiteral("Statistics")});
    lblUpperLimit = place<ui::Label>(this, "lblUpperLimit", {1755, 3060, 1500, 300}, {}, endpoint,
                                     {.accessibleName = QStringLiteral("Upper Endpoint")});
    // Boxes and buttons stand above the labels, as windowed controls do:
    // the entry box covers the lower endpoint while it is shown.
    for (QWidget* control : std::initializer_list<QWidget*>{txtFocus, txtEnter, cmdClear, cmdPrevious, cmdNext, cmdList,
                                                            cmdExit, Frame1, Option1, Option2, Option3})
        control->raise();

    // Each caption labels what stands under it, so that a screen reader
    // takes the two as one.
    Label1->setBuddy(txtFocus);
    lblInput->setBuddy(lblLowerLimit);

    // lblInput stands last: its access key, while it reads "&Enter", moves
    // the focus on from there.
    setTabOrder({txtFocus, cmdList, cmdNext, cmdPrevious, cmdClear, Option1, Option2, Option3, txtEnter, cmdExit,
                 optDisjoined, optDisFalse, lblInput});

    // Connected after the default options are checked above, so that checking them does not run
    // ResetDisplay while L_Limit and Interval are still 0.
    on(cmdList, &QPushButton::clicked, &frmPrimeList::cmdList_Click);
    on(cmdNext, &QPushButton::clicked, &frmPrimeList::cmdNext_Click);
    on(cmdPrevious, &QPushButton::clicked, &frmPrimeList::cmdPrevious_Click);
    on(cmdClear, &QPushButton::clicked, &frmPrimeList::cmdClear_Click);
    on(cmdExit, &QPushButton::clicked, &frmPrimeList::cmdExit_Click);
    on(Option1, &ui::OptionButton::selected, &frmPrimeList::Option1_Click);
    on(Option2, &ui::OptionButton::selected, &frmPrimeList::Option2_Click);
    on(Option3, &ui::OptionButton::selected, &frmPrimeList::Option3_Click);
    on(optDisFalse, &ui::OptionButton::selected, &frmPrimeList::optDisFalse_Click);
    on(optDisjoined, &ui::OptionButton::selected, &frmPrimeList::optDisjoined_Click);
    on(txtEnter, &ui::TextBox::changed, &frmPrimeList::txtEnter_Change);
    onKeyPress(txtEnter, &frmPrimeList::txtEnter_KeyPress);
    on(lblResult, &ui::Label::mouseMoved, &frmPrimeList::lblResult_MouseMove);
    on(lblPair, &ui::Label::mouseMoved, &frmPrimeList::lblPair_MouseMove);
    on(lblCount, &ui::Label::mouseMoved, &frmPrimeList::lblCount_MouseMove);
}

// Leaves the form at 1 to 100 with nothing listed yet; the primes appear once a button asks for
// them.
void frmPrimeList::Form_Load()
{
    txtEnter->setVisible(false);
    L_Limit = 1;
    Interval = 99;
    lblLowerLimit->setCaption(NumberText(L_Limit));
    // Written out rather than computed, so it must stay equal to L_Limit + Interval, here 1 + 99.
    lblUpperLimit->setCaption(NumberText(Int32{100}));
    lblPlus->setCaption(QStringLiteral("+ ") + NumberText(Interval));
    lblInput->setVisible(true);
    lblInput->setCaption(LowerEndpoint);
    // TrueFlag means that the next press of cmdClear opens the entry box, FalseFlag that it
    // confirms what was typed. The button's caption has to change along with it.
    ClearMode = TrueFlag;
    optDisjoined->setChecked(false);
    cmdClear->setText(ClearCaption);
    lblResult->setToolTip(QString());
    lblPair->setToolTip(QString());
    lblCount->setToolTip(QString());
    lblArrow->setVisible(false);
    ui::setRoleColor(lblArrow, QPalette::WindowText, 0x0080FF80);
}

// The browsing state: entry hidden, input label back, no hint.
void frmPrimeList::browsingPreamble()
{
    txtEnter->setVisible(false);
    lblInput->setVisible(true);
    lblInput->setCaption(LowerEndpoint);
    lblArrow->setVisible(false);
    // Ends an entry that was still open. The typed number is not lost, because txtEnter_Change has
    // already put it into L_Limit and the lower endpoint label.
    ClearMode = TrueFlag;
    cmdClear->setText(ClearCaption);
}

void frmPrimeList::limitFromLabel()
{
    // The caption is the source and L_Limit is overwritten. Since txtEnter_Change copies each edit
    // into the label, List and OK both take what was typed.
    L_Limit = RoundToLong(LeadingValue(lblLowerLimit->caption()));
    if (L_Limit == 0)
        L_Limit = 1;
}

void frmPrimeList::showArrow(const QString& text)
{
    // Callers hide lblInput themselves, as it stands on the same spot.
    lblArrow->setCaption(text);
    ui::setRoleColor(lblArrow, QPalette::WindowText, ArrowColor);
    lblArrow->setVisible(true);
}

void frmPrimeList::cmdList_Click()
{
    ErrorTrap(
        [this] {
            browsingPreamble();
            limitFromLabel();
            ListInterval(L_Limit);
        },
        ListMessages, messageTo(lblResult));
}

void frmPrimeList::cmdNext_Click()
{
    ErrorTrap(
        [this] {
            // Has to come first: it hides lblArrow and shows lblInput, which would undo the hint
            // given at the limit below.
            browsingPreamble();
            // The extra 1 steps past the upper endpoint, which was itself listed: from 1 with an
            // interval of 99 the next page starts at 101, without gap or overlap.
            L_Limit = checkedAdd(checkedAdd(L_Limit, Int32{Interval}), Int32{1});
            // The last page is pulled back, so it can overlap the one before. From 214748000 with
            // an interval of 999 the sum is 214749000, and the page becomes 214748264 to
            // 214749263.
            if (L_Limit > HighestLower) {
                L_Limit = HighestLower;
                // Paging on would only repeat this page, so the focus goes to the button that
                // leads back.
                giveFocus(cmdPrevious);
                lblInput->setVisible(false);
                showArrow(QStringLiteral("<<<<<<"));
            }
            ListInterval(L_Limit);
        },
        ListMessages, messageTo(lblResult));
}

void frmPrimeList::cmdPrevious_Click()
{
    ErrorTrap(
        [this] {
            browsingPreamble();
            // The reverse of cmdNext_Click's step: 101 - 99 - 1 gives 1.
            L_Limit = checkedSubtract(checkedSubtract(L_Limit, Int32{Interval}), Int32{1});
            // A page that would start below 1 is moved up to it: from 50 with an interval of 99
            // the result is -50, and 1 to 100 is listed. Arriving at exactly 1 gives no hint; the
            // next press does.
            if (L_Limit < 1) {
                L_Limit = 1;
                giveFocus(cmdNext);
                lblInput->setVisible(false);
                showArrow(QStringLiteral(">>>>>>"));
            }
            ListInterval(L_Limit);
        },
        ListMessages, messageTo(lblResult));
}

void frmPrimeList::cmdClear_Click()
{
    ErrorTrap(
        [this] {
            // The first press opens an empty entry, the second takes the number and lists it.
            // Other actions that call browsingPreamble return the button to its first state.
            if (ClearMode == TrueFlag) {
                txtEnter->setVisible(true);
                ClearForEntry();
                giveFocus(txtEnter);
                // Set after ClearForEntry, which puts the "Lower Endpoint" caption back.
                lblInput->setCaption(QStringLiteral("&Enter"));
                cmdClear->setText(OkCaption);
                ClearMode = FalseFlag;
            } else {
                cmdClear->setText(ClearCaption);
                txtEnter->setVisible(false);
                lblInput->setCaption(LowerEndpoint);
                lblInput->setVisible(true);
                // The number comes from the label under the box, where txtEnter_Change has kept a
                // copy of the entry.
                limitFromLabel();
                ListInterval(L_Limit);
                ClearMode = TrueFlag;
            }
        },
        ListMessages, messageTo(lblResult));
}

void frmPrimeList::cmdExit_Click()
{
    Unload();
}

void frmPrimeList::setIntervalWidth(Int16 width)
{
    // Stored before ResetDisplay runs, because that computes the new upper endpoint from it. The
    // old results are blanked, not listed again at the new width.
    Interval = width;
    lblPlus->setCaption(QStringLiteral("+ ") + NumberText(Interval));
    ResetDisplay();
}

void frmPrimeList::Option1_Click()
{
    setIntervalWidth(9);
}

void frmPrimeList::Option2_Click()
{
    setIntervalWidth(99);
}

void frmPrimeList::Option3_Click()
{
    setIntervalWidth(999);
}

void frmPrimeList::optDisFalse_Click()
{
    // The mode is not stored: ListCandidate reads optDisjoined for each prime. The results are
    // blanked because their pairs were counted under the other mode.
    ResetDisplay();
}

void frmPrimeList::optDisjoined_Click()
{
    ResetDisplay();
}

void frmPrimeList::txtEnter_Change()
{
    ErrorTrap(
        [this] {
            // Compared as a double, before RoundToLong, so that an entry too large for Int32 is
            // replaced first.
            if (LeadingValue(txtEnter->text()) > double(HighestLower)) {
                // The nested run finds a value equal to the limit, not above it, so it skips this
                // branch and the recursion ends there.
                txtEnter->setText(NumberText(HighestLower)); // runs this handler once more
                showArrow(QStringLiteral("Max Lr Endpoint"));
                lblInput->setVisible(false);
                // Spoken here because no listing follows; while paging, announceListing reads the
                // hint out.
                announce(lblArrow->caption());
            }
            L_Limit = RoundToLong(LeadingValue(txtEnter->text()));
            const Int32 upper = checkedAdd(L_Limit, Int32{Interval});
            lblLowerLimit->setCaption(txtEnter->text());
            lblUpperLimit->setCaption(NumberText(upper));
            // An emptied box leaves both endpoints blank instead of showing an upper endpoint for
            // a number nobody entered.
            if (lblLowerLimit->caption().isEmpty())
                lblUpperLimit->setCaption(QString());
        },
        ListMessages, messageTo(lblResult));
}

void frmPrimeList::txtEnter_KeyPress(qint16& keyAscii)
{
    // Enter confirms nothing here: the user presses OK.
    ui::keepDigitsOnly(keyAscii);
}

void frmPrimeList::showIntervalTip(ui::Label* label, const QString& joiner)
{
    // The tip is composed from the endpoint labels as the mouse moves, for example "Between the
    // integers 1 and 100". An empty label keeps whatever tip it has, which is why ClearForEntry
    // removes the tips itself.
    if (!label->caption().isEmpty())
        label->setToolTip(TipHead + lblLowerLimit->caption() + joiner + lblUpperLimit->caption());
}

void frmPrimeList::lblResult_MouseMove()
{
    showIntervalTip(lblResult, QStringLiteral(" and "));
}

void frmPrimeList::lblPair_MouseMove()
{
    showIntervalTip(lblPair, QStringLiteral("and "));
}

void frmPrimeList::lblCount_MouseMove()
{
    showIntervalTip(lblCount, QStringLiteral("and "));
}

void frmPrimeList::ClearForEntry()
{
    lblInput->setVisible(true);
    lblInput->setCaption(LowerEndpoint);
    for (ui::Label* label : {lblLowerLimit, lblUpperLimit, lblResult, lblPair, lblCount})
        label->setCaption(QString());
    // If this changes the text, txtEnter_Change runs and, finding it empty, leaves both endpoint
    // labels blank.
    txtEnter->setText(QString());
    for (ui::Label* label : {lblResult, lblPair, lblCount})
        label->setToolTip(QString());
    lblArrow->setVisible(false);
}

void frmPrimeList::ResetDisplay()
{
    // L_Limit can be 0 here when a 0 was typed and an option chosen before OK.
    if (L_Limit == 0)
        L_Limit = 1;
    const Int32 upper = checkedAdd(Int32{Interval}, L_Limit);
    lblLowerLimit->setCaption(NumberText(L_Limit));
    lblUpperLimit->setCaption(NumberText(upper));
    for (ui::Label* label : {lblResult, lblPair, lblCount})
        label->setCaption(QString());
    // Also closes an open entry, so choosing an option while typing keeps the typed limit and
    // drops the box.
    browsingPreamble();
    lblResult->setToolTip(QString());
    lblPair->setToolTip(QString());
}

void frmPrimeList::ListInterval(Int32 lower)
{
    lblLowerLimit->setCaption(NumberText(lower));
    const Int32 upper = checkedAdd(lower, Int32{Interval});
    lblResult->setCaption(CrLf);
    lblUpperLimit->setCaption(NumberText(upper));

    // These running values start afresh for each listing and are carried from one ListCandidate
    // call to the next by reference. A pair is therefore found only when both primes lie in the
    // interval: 12 to 21 gives (17, 19) but not (11, 13).
    Int16 PrimeCount = 0;
    Int32 FirstPrime = 0;
    QString StatsText;
    QString PairsText;
    Int16 PairCount = 0;
    Int32 PreviousPrime = 0;
    Int32 LastPairEnd = 0;
    for (Int32 candidate = lower; candidate <= upper; checkedIncrement(candidate))
        ListCandidate(candidate, PrimeCount, FirstPrime, StatsText, PairsText, PairCount, PreviousPrime, LastPairEnd);

    // ListCandidate writes lblPair only when it meets a prime, so without one the previous
    // listing's pairs would remain. The integers 114 to 123 are such an interval.
    if (PrimeCount == 0) {
        lblResult->setCaption(NoPrimesText);
        lblPair->setCaption(QString());
    }
    announceListing();
}

QStringList frmPrimeList::resultLines() const
{
    QStringList lines;
    for (const ui::Label* label : {lblResult, lblPair, lblCount})
        lines << ui::Label::readable(label->caption()).split(u'\n');
    // A label whose readable text is empty still contributes one empty line, since split keeps
    // empty parts.
    return lines;
}

void frmPrimeList::announceListing()
{
    QStringList heard;
    for (const ui::Label* label : {lblResult, lblPair, lblCount}) {
        // simplified() reduces the blanks and line breaks used for layout to single spaces, and
        // labels left empty are passed over.
        if (const QString text = ui::Label::readable(label->caption()).simplified(); !text.isEmpty())
            heard << text;
    }
    // isVisibleTo asks about the label relative to the form, so the answer does not depend on the
    // form itself being on screen.
    if (lblArrow->isVisibleTo(this))
        heard << lblArrow->caption();
    announce(heard.join(u'\n'));
}

void frmPrimeList::ListCandidate(Int32 candidate, Int16& PrimeCount, Int32& FirstPrime, QString& StatsText,
                                 QString& PairsText, Int16& PairCount, Int32& PreviousPrime, Int32& LastPairEnd)
{
    // Neither 0 nor 1 is prime, and the first page starts at 1.
    if (candidate < 2)
        return;
    // A composite number has a divisor no larger than its square root, so the search can stop
    // there: 91 is settled by 7, below its root of about 9.5.
    const Int32 bound = RootBound(candidate);
    StatsText = StatisticsHead;
    // Written before the divisor test, so that the "None" line is already in place if no prime
    // follows.
    if (PrimeCount == 0) {
        StatsText += NoneBracket + CountHead + NumberText(PrimeCount) + PairsHead + NumberText(PairCount);
        lblCount->setCaption(StatsText);
    }
    if (hasDivisorUpTo(candidate, bound))
        return;

    // The first prime replaces the previous text; later ones are appended. The count is raised
    // only afterwards, as this test needs the old value.
    if (PrimeCount == 0)
        lblResult->setCaption(CrLf + NumberText(candidate));
    else
        lblResult->setCaption(lblResult->caption() + PrimeSeparator + NumberText(candidate));
    PrimeCount = checkedAdd(PrimeCount, Int16{1});
    if (PrimeCount == 1)
        FirstPrime = candidate;

    // The first prime has no predecessor in this interval. PreviousPrime is still 0 then, and 2
    // would stand exactly 2 above it.
    if (PrimeCount > 1) {
        // With 3, 5 and 7, the pair (3, 5) sets LastPairEnd to 5. When 7 is tested, PreviousPrime
        // is 5 as well, which shows that (5, 7) would share a prime with the pair before.
        if (countsAsTwinPair(candidate, PreviousPrime, LastPairEnd, optDisjoined->isChecked())) {
            PairsText += QStringLiteral("     (") + NumberText(PreviousPrime) + QStringLiteral(", ")
                         + NumberText(candidate) + u')';
            PairCount = checkedAdd(PairCount, Int16{1});
            LastPairEnd = candidate;
        }
    }

    StatsText = StatisticsHead;
    // A lone prime stands by itself in the bracket, later ones extend it to a range: 1 to 100 ends
    // as "[ 2   to   97 ]" with a count of 25.
    if (PrimeCount == 1)
        StatsText += QStringLiteral("[ ") + NumberText(FirstPrime) + QStringLiteral(" ]");
    else
        StatsText += QStringLiteral("[ ") + NumberText(FirstPrime) + QStringLiteral("   to   ") + NumberText(candidate)
                     + QStringLiteral(" ]");
    StatsText += CountHead + NumberText(PrimeCount) + PairsHead + NumberText(PairCount);
    lblCount->setCaption(StatsText);

    // Rewritten at each prime, so the heading turns from none to singular to plural as pairs are
    // found.
    if (PairCount == 0)
        lblPair->setCaption(NoPairs);
    else
        lblPair->setCaption((PairCount == 1 ? OnePairHeading : PairsHeading) + CrLf + PairsText);

    // Must stay last: set any earlier, the pair test would compare the candidate with itself.
    PreviousPrime = candidate;
}
