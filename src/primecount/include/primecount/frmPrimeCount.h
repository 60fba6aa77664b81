#pragma once

// "Gauss ": counts the primes and twin-prime pairs between two typed
// endpoints (1 to 214749263), live, and stops when told.
//
// Perform checks Text1 and Text2 -> CountInterval puts them in order and
// counts the candidates in runs: each run starts with a yield, after which
// the count stops when StopRequested was set since it began (Cancel and the
// pair-mode options, through ResetWindow), and takes the candidates up to
// the next yield that may run events, under one error trap (TrappedRun.h).
// CountCandidate tests each into the counts, kept in locals; they reach the
// labels, with the integer reached, before events run and at the end. A
// count whose window closes ends at its next yield without writing to it.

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

    // What stops a running count: every reset sets it. A count asks whether
    // it was set since the count began, not whether it is set now: a reset
    // and a new count within one yield would have cleared a plain flag, and
    // the count they interrupted must still stop.
    class StopFlag {
    public:
        void set() { ++m_sets; }
        // Taken when a count begins, for setSince.
        quint64 mark() const { return m_sets; }
        bool setSince(quint64 mark) const { return m_sets != mark; }

    private:
        quint64 m_sets = 0;
    };
    StopFlag StopRequested;

protected:
    QStringList resultLines() const override;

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
    // One candidate into the counts; it writes nothing to the window.
    static void CountCandidate(Int32 candidate, bool disjoined, Int32& PrimeCount, Int32& PairCount,
                               Int32& PreviousPrime, Int32& LastPairEnd);
    void ResetWindow();

    void answerEqualEndpoints(Int32 value);
    void clampEntry(ui::TextBox* entry);
    // The two counts as a screen reader hears them.
    QString countsText() const;

    // A count of this window is running (to tell a screen reader it stopped).
    bool m_counting = false;
};
