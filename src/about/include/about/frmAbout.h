#pragma once

// "Author and Version": the program's name, version and history, the
// author credit and the disclaimer, in a window of its own that never
// blocks the others. OK, Enter, Esc or the close box close it.

#include "ui/Form.h"

class frmAbout : public ui::Form {
    Q_OBJECT
public:
    frmAbout();

    ui::CommandButton* cmdOK;
    ui::Label* lblDisclaimer;
    ui::Label* lblTitle;
    ui::Label* lblDescription;
    ui::Label* lblVersion;
    ui::Label* lblFirstVersion;

    // Four lines: "Written by " and the author, town and postcode, country,
    // contact address.
    static const QString AuthorCredit;

protected:
    void Form_Load() override;

private:
    void cmdOK_Click();
};
