#pragma once

// "Euclid": splits a typed integer of up to nine digits into prime powers.
//
// Text1 (digits only, nine at most) -> Factorize: trial division by every
// integer up to the root bound, yielding before each divisor; DivideOut
// writes each prime power into lblResult the moment it is found and
// AppendCofactor the last prime above the bound. lblDisplay carries the
// status. Quit or the close box during a run closes the window; the run
// ends at its next yield without touching it.

#include "numeric/Numeric.h"
#include "ui/Form.h"

class frmPrimeFactorization : public ui::Form {
    Q_OBJECT
public:
    frmPrimeFactorization();

    ui::TextBox* Text1;
    ui::CommandButton* cmdPerform;
    ui::CommandButton* cmdClear;
    ui::CommandButton* cmdExit;
    ui::Line* Line1;
    ui::Label* lblTitle;
    ui::Label* lblDisplay;
    ui::Label* lblResult;
    ui::Label* lblInput;

protected:
    void Form_Load() override;
    QStringList resultLines() const override;

private:
    using Int32 = numeric::Int32;
    using Int16 = numeric::Int16;
    using UInt8 = numeric::UInt8;

    void Text1_KeyPress(qint16& keyAscii);
    void Text1_Click();
    void cmdPerform_Click();
    void cmdClear_Click();
    void cmdExit_Click();

    void Factorize();
    void DivideOut(Int32& Number, Int32 Candidate, Int16& TermCount, UInt8& ExponentSum);
    // False when the window was closed during its yields.
    bool AppendCofactor(Int32& Number);
    void ClearFactorization();

    // Text1's back colour: the design's, and the one of a run and its result.
    void setEntryColor(quint32 color);

    UInt8 MaxDigits = 0;
};
