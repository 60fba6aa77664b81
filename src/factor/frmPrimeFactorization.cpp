#include "factor/frmPrimeFactorization.h"

#include <optional>

using namespace numeric;

namespace {

const QString RejectMessage = QStringLiteral("Input integers greater than 1.");
const QString PerformingMessage = QStringLiteral("Performing.");
const QString PrimeMessage = QStringLiteral(" is a prime number.");
const QString Power = QStringLiteral(" ^ ");
const QString TermSeparator = QStringLiteral("  ,  ");
const QString CofactorSeparator = QStringLiteral(" , ");
const QString CofactorExponent = QStringLiteral("1");
const QString FactorsHeading = QStringLiteral("The prime factors of ");

constexpr quint32 EntryColor = 0x00E0E0E0;
constexpr quint32 RunColor = 0x00C0C0C0;

using ui::isDigitCode;
using ui::KeyBackspace;
using ui::KeyEnter;

// Only a run of ASCII digits is a number here; anything else can only have
// been pasted and is answered like 0 and 1.
std::optional<Int32> enteredNumber(const QString& text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    try {
        return TextToLong(text);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

} // namespace

frmPrimeFactorization::frmPrimeFactorization()
    : Form("frmPrimeFactorization", QStringLiteral("Euclid"), 6435, 2025, 0x00808080)
{
    using ui::Look;
    using ui::place;
    Text1 = place<ui::TextBox>(this, "Text1", {5235, 765, 1155, 285}, {},
                               Look{.back = EntryColor, .font = ui::SansSerif825Bold, .align = Qt::AlignRight},
                               {.accessibleName = QStringLiteral("Number to factorize")});
    cmdPerform = place<ui::CommandButton>(this, "cmdPerform", {45, 1575, 1980, 450}, QStringLiteral("&Perform"),
                                          Look{.back = 0x8000000C});
    cmdClear = place<ui::CommandButton>(this, "cmdClear", {2250, 1575, 1980, 450}, QStringLiteral("&Clear"),
                                        Look{.back = 0x8000000C});
    cmdExit = place<ui::CommandButton>(this, "cmdExit", {4455, 1575, 1980, 450}, QStringLiteral("&Quit"),
                                       Look{.back = 0x8000000C});
    Line1 = ui::placeLine(this, "Line1", {0, 225}, {6435, 225}, 0x00800000);
    lblTitle = place<ui::Label>(
        this, "lblTitle", {2197, 0, 2040, 255}, QStringLiteral("Prime Factorization"),
        Look{.fore = 0x00800000, .font = ui::Serif9Bold, .align = Qt::AlignHCenter, .transparent = true});
    lblDisplay = place<ui::Label>(this, "lblDisplay", {45, 765, 4185, 285}, {},
                                  Look{.back = 0x00C0C0C0, .align = Qt::AlignHCenter, .copyable = true},
                                  {.accessibleName = QStringLiteral("Status")});
    lblResult = place<ui::Label>(
        this, "lblResult", {45, 1080, 6360, 465}, {},
        Look{.back = 0x00E0E0E0, .font = ui::SansSerif825Bold, .align = Qt::AlignHCenter, .copyable = true},
        {.accessibleName = QStringLiteral("Result")});
    lblInput = place<ui::Label>(this, "lblInput", {5235, 540, 1155, 195}, QStringLiteral("Input  "),
                                Look{.back = 0x00808080, .fore = 0x00800000});
    setTabOrder({Text1, cmdExit, cmdClear, cmdPerform});

    onKeyPress(Text1, &frmPrimeFactorization::Text1_KeyPress);
    on(Text1, &ui::TextBox::clicked, &frmPrimeFactorization::Text1_Click);
    on(cmdPerform, &QPushButton::clicked, &frmPrimeFactorization::cmdPerform_Click);
    on(cmdClear, &QPushButton::clicked, &frmPrimeFactorization::cmdClear_Click);
    on(cmdExit, &QPushButton::clicked, &frmPrimeFactorization::cmdExit_Click);
}

void frmPrimeFactorization::Form_Load()
{
    MaxDigits = 9;
    // From Load on, so that pasting cannot bring in more than nine characters.
    Text1->setMaximumLength(MaxDigits);
}

QStringList frmPrimeFactorization::resultLines() const
{
    return {lblDisplay->caption().trimmed(), lblResult->caption()};
}

void frmPrimeFactorization::Text1_KeyPress(qint16& keyAscii)
{
    const qsizetype lengthBefore = Text1->text().size();
    Text1->setMaximumLength(MaxDigits);
    if (!isDigitCode(keyAscii) && keyAscii != KeyBackspace && keyAscii != KeyEnter) {
        if (!lblInput->isVisibleTo(this))
            announce(lblInput->caption().trimmed());
        lblInput->setVisible(true);
        keyAscii = 0;
    }
    if (keyAscii == KeyBackspace || isDigitCode(keyAscii))
        lblDisplay->setCaption(QString());
    if (keyAscii == KeyEnter) {
        Factorize();
        return;
    }
    if (lengthBefore == MaxDigits && keyAscii != KeyBackspace) {
        lblDisplay->setCaption(QStringLiteral("Maximum ") + NumberText(MaxDigits) + QStringLiteral(" digits."));
        announce(lblDisplay->caption());
    }
}

void frmPrimeFactorization::Text1_Click()
{
    if (!cmdPerform->isEnabled())
        ClearFactorization();
}

void frmPrimeFactorization::cmdPerform_Click()
{
    Factorize();
}

void frmPrimeFactorization::cmdClear_Click()
{
    ClearFactorization();
}

void frmPrimeFactorization::cmdExit_Click()
{
    Unload();
}

void frmPrimeFactorization::setEntryColor(quint32 color)
{
    ui::setRoleColor(Text1, QPalette::Base, color);
}

void frmPrimeFactorization::Factorize()
{
    const QString entry = Text1->text();
    if (entry.isEmpty()) {
        giveFocus(Text1);
        return;
    }
    lblInput->setVisible(false);
    cmdClear->setEnabled(false);
    Text1->setEnabled(false);
    giveFocus(cmdExit);
    setEntryColor(RunColor);
    lblDisplay->setCaption(QString());

    Int32 Number = enteredNumber(entry).value_or(0);
    const Int32 Entered = Number;
    UInt8 ExponentSum = 0;
    const Int32 Bound = RootBound(Number);
    Int16 TermCount = 0;
    if (Number < 2) {
        lblDisplay->setCaption(RejectMessage);
        announce(RejectMessage);
        cmdPerform->setEnabled(false);
        Text1->setEnabled(true);
        cmdClear->setEnabled(true);
        giveFocus(cmdClear);
        return;
    }
    cmdPerform->setEnabled(false);
    lblDisplay->setCaption(PerformingMessage);
    announce(PerformingMessage);

    // Every integer up to the entered number's bound, composites too, and on
    // to the end even once Number has come down to 1.
    for (Int32 Candidate = 2; Candidate <= Bound; checkedIncrement(Candidate)) {
        if (!ui::YieldToEvents(*this))
            return;
        DivideOut(Number, Candidate, TermCount, ExponentSum);
    }

    if (ExponentSum == 0) {
        lblDisplay->setCaption(QString());
        lblResult->setCaption(NumberText(Entered) + PrimeMessage);
        announce(lblResult->caption());
        cmdClear->setEnabled(true);
        giveFocus(cmdClear);
        Text1->setEnabled(true);
        return;
    }
    // What is left is 1 or a single prime above the bound.
    if (Number >= Bound) {
        if (!ui::YieldToEvents(*this) || !AppendCofactor(Number))
            return;
    }
    lblDisplay->setCaption(FactorsHeading + Text1->text() + u' ');
    // The heading ends in a blank of its own.
    announce(lblDisplay->caption() + lblResult->caption());
    cmdClear->setEnabled(true);
    giveFocus(cmdClear);
    Text1->setEnabled(true);
}

void frmPrimeFactorization::DivideOut(Int32& Number, Int32 Candidate, Int16& TermCount, UInt8& ExponentSum)
{
    UInt8 Exponent = 0;
    while (remainder(Number, Candidate) == 0) {
        Number = RoundToLong(floatQuotient(Number, Candidate));
        Exponent = checkedUInt8(Exponent + 1);
    }
    ExponentSum = checkedUInt8(ExponentSum + Exponent);
    if (Exponent == 0)
        return;
    const QString Term = NumberText(Candidate) + Power + NumberText(Exponent);
    checkedIncrement(TermCount);
    if (TermCount == 1)
        lblResult->setCaption(Term);
    else
        lblResult->setCaption(lblResult->caption() + TermSeparator + Term);
}

bool frmPrimeFactorization::AppendCofactor(Int32& Number)
{
    // Confirms the cofactor prime, one yield per divisor; none divides it.
    const Int32 last = RootBound(Number);
    for (Int32 j = 2; j <= last; checkedIncrement(j)) {
        if (!ui::YieldToEvents(*this))
            return false;
        if (floatQuotient(Number, j) == truncatingQuotient(Number, j))
            break; // unreachable: every smaller prime was divided out
    }
    lblResult->setCaption(lblResult->caption() + CofactorSeparator + NumberText(Number) + Power + CofactorExponent);
    return true;
}

void frmPrimeFactorization::ClearFactorization()
{
    Text1->setText(QString());
    giveFocus(Text1);
    setEntryColor(EntryColor);
    lblResult->setCaption(QString());
    lblDisplay->setCaption(QString());
    lblInput->setVisible(true);
    cmdPerform->setEnabled(true);
}
