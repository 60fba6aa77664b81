#pragma once

// "Gauss ": counts the primes and twin-prime pairs between two typed
// endpoints (1 to 214749263), live, and stops when told.
//
// Perform checks Text1 and Text2 -> CountInterval puts them in order and,
// for each candidate, yields, stops at any reset since the count began
// (Cancel and the pair-mode options, through ResetWindow, which also sets
// StopRequested), tests it with CountCandidate and shows the counts and the
// integer reached. A count whose window closes ends at its next yield
// without writing to it.

#include "numeric/Numeric.h"
#include "ui/Form.h"

class frmPrimeCount : public ui::Form {
    Q_OBJECT
public:
    frmPrimeCount();

    ui::OptionButton* optDisjoined;
    ui::OptionButton* optPair;
    ui::CommandButton* cmdExit;
    ui::CommandButton* cmdClear;
    ui::CommandButton* cmdPerform;
    ui::TextBox* Text2;
    ui::TextBox* Text1;
    ui::Label* Label7;
    ui::Label* lblLEndpoint;
    ui::Label* lblUEndpoint;
    ui::Shape* Shape1;
    ui::Label* Label8;
    ui::Label* Label4;
    ui::Label* lblPrimeCount;
    ui::Label* lblPair;
    ui::Label* Label3;
    ui::Label* Label9;
    ui::Label* lblMessage;
    ui::Label* Label2;
    ui::Label* Label1;

    numeric::Int16 StopRequested = numeric::FalseFlag;
    // Counts every reset. A count compares it after each yield instead of
    // reading StopRequested: a reset and a new count run within one yield
    // clear the flag again, and the count they interrupted must still stop.
    quint64 ResetCount = 0;

protected:
    void Form_Load() override;

private:
    using Int32 = numeric::Int32;

    void cmdPerform_Click();
    void cmdClear_Click();
    void cmdExit_Click();
    void optDisjoined_Click();
    void optPair_Click();
    void Text1_Change();
    void Text2_Change();
    void Text1_KeyPress(qint16& keyAscii);
    void Text2_KeyPress(qint16& keyAscii);

    void CountInterval();
    void CountCandidate(Int32 candidate, Int32& PrimeCount, Int32& PairCount, Int32& PreviousPrime, Int32& LastPairEnd);
    void ResetWindow();

    void answerEqualEndpoints(Int32 value);
    void clampEntry(ui::TextBox* entry);
    void filterKey(qint16& keyAscii);
};
