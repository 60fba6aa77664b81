#pragma once

// "Eratosthenes": the primes, twin-prime pairs and statistics line of one
// interval of 10, 100 or 1000 integers, paged through 1 to 214749263.
//
// L_Limit (the lower endpoint) changes by List, Next, Previous, or by
// typing into txtEnter after Clear / Enter; ListInterval then walks
// L_Limit .. L_Limit + Interval, ListCandidate tests each integer by trial
// division and rebuilds lblResult (primes), lblCount (statistics) and
// lblPair (twin pairs). A listing runs to its end without yielding.

#include "numeric/Numeric.h"
#include "ui/Form.h"

class frmPrimeList : public ui::Form {
    Q_OBJECT
public:
    frmPrimeList();

    ui::TextBox* txtFocus;
    ui::Frame* Frame1;
    ui::OptionButton* optDisFalse;
    ui::OptionButton* optDisjoined;
    ui::TextBox* txtEnter;
    ui::CommandButton* cmdClear;
    ui::CommandButton* cmdPrevious;
    ui::OptionButton* Option3;
    ui::OptionButton* Option2;
    ui::OptionButton* Option1;
    ui::CommandButton* cmdExit;
    ui::CommandButton* cmdNext;
    ui::CommandButton* cmdList;
    ui::Label* Label1;
    ui::Label* Label3;
    ui::Label* lblInput;
    ui::Label* lblArrow;
    ui::Label* lblPlus;
    ui::Label* Label2;
    ui::Label* lblResult;
    ui::Label* lblLowerLimit;
    ui::Label* lblPair;
    ui::Label* lblCount;
    ui::Label* lblUpperLimit;

    numeric::Int32 L_Limit = 0;
    numeric::Int16 Interval = 0;

protected:
    void Form_Load() override;
    QStringList resultLines() const override;

private:
    using Int32 = numeric::Int32;
    using Int16 = numeric::Int16;

    void cmdList_Click();
    void cmdNext_Click();
    void cmdPrevious_Click();
    void cmdClear_Click();
    void cmdExit_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void optDisFalse_Click();
    void optDisjoined_Click();
    void txtEnter_Change();
    void txtEnter_KeyPress(qint16& keyAscii);
    void lblResult_MouseMove();
    void lblPair_MouseMove();
    void lblCount_MouseMove();

    void ListInterval(Int32 lower);
    void ListCandidate(Int32 candidate, Int16& PrimeCount, Int32& FirstPrime, QString& StatsText, QString& PairsText,
                       Int16& PairCount, Int32& PreviousPrime, Int32& LastPairEnd);
    void ClearForEntry();
    void ResetDisplay();

    void browsingPreamble();
    void setIntervalWidth(Int16 width);
    // L_Limit from the lower endpoint label, 1 in place of 0.
    void limitFromLabel();
    void showArrow(const QString& text);
    // Tells a screen reader the listing and the hint beside it.
    void announceListing();
    void showIntervalTip(ui::Label* label, const QString& joiner);

    Int16 ClearMode = numeric::FalseFlag;
};
