#include "about/frmAbout.h"

#include "ui/Icon.h"

namespace {

const QString Caption = QStringLiteral("Author and Version");
const QString Title = QStringLiteral("Quorin Prime");
const QString FirstVersion = QStringLiteral("The first version was released in 2001");
const QString Disclaimer = QStringLiteral("Disclaimer: The developer disclaims all responsibility for any problem "
                                          "arising from the use of this application. ");

constexpr quint32 Grey = 0x00808080;
constexpr quint32 DarkBlue = 0x00800000;

} // namespace

const QString frmAbout::AuthorCredit = QStringLiteral("Written by the Quorin Prime developers\r\n"
                                                      "Exampletown 00000\r\n"
                                                      "Exampleland\r\n"
                                                      "quorin-prime@example.org");

frmAbout::frmAbout()
    : Form("frmAbout", Caption, 5580, 3945, Grey)
{
    using ui::Look;
    using ui::place;
    setWindowIcon(ui::aboutIcon());
    const Look text{.back = Grey, .fore = DarkBlue, .align = Qt::AlignHCenter};
    cmdOK = place<ui::CommandButton>(this, "cmdOK", {3720, 3480, 1575, 345}, QStringLiteral("OK"), Look{.back = Grey});
    lblDisclaimer = place<ui::Label>(this, "lblDisclaimer", {240, 2760, 5055, 585}, {},
                                     Look{.back = Grey, .fore = DarkBlue, .font = ui::SansSerif975});
    lblTitle =
        place<ui::Label>(this, "lblTitle", {840, 120, 3870, 345}, Title,
                         Look{.back = Grey, .fore = DarkBlue, .font = ui::SansSerif12Bold, .align = Qt::AlignHCenter});
    lblDescription =
        place<ui::Label>(this, "lblDescription", {840, 1440, 3870, 1035}, {},
                         Look{.back = Grey, .fore = DarkBlue, .font = ui::SansSerif975Bold, .align = Qt::AlignHCenter});
    lblVersion =
        place<ui::Label>(this, "lblVersion", {840, 600, 3870, 225}, QStringLiteral("Version: 1.1.5  (October 2010)"),
                         Look{.back = Grey, .fore = DarkBlue, .font = ui::SansSerif825Bold, .align = Qt::AlignHCenter});
    lblFirstVersion = place<ui::Label>(this, "lblFirstVersion", {840, 960, 3870, 225}, FirstVersion, text);
    setTabOrder({cmdOK});
    setDefaultButton(cmdOK);
    setCancelButton(cmdOK);
    on(cmdOK, &QPushButton::clicked, &frmAbout::cmdOK_Click);
}

void frmAbout::Form_Load()
{
    setCaption(Caption);
    lblVersion->setCaption(QStringLiteral("Version: 1.1.5 (October 2010)"));
    lblTitle->setCaption(Title);
    lblDescription->setCaption(AuthorCredit);
    lblDisclaimer->setCaption(Disclaimer);
    lblFirstVersion->setCaption(FirstVersion);
}

void frmAbout::cmdOK_Click()
{
    Unload();
}
