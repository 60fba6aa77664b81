// Renders every window of the program to PNG files, offscreen, so that
// anyone can look at the layout: quorin-screenshots [folder].

#include "app/MDIForm1.h"
#include "app/OffscreenApplication.h"
#include "ui/Form.h"

#include "DarkDesktop.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPixmap>

#include <cstdio>

namespace {

bool save(QWidget* widget, const QDir& folder, const char* name)
{
    QCoreApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    OffscreenApplication application(argv[0]);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots"));
    if (!QDir().mkpath(folder.path()))
        return 1;

    bool ok = true;
    {
        MDIForm1 main;
        main.start();
        main.resize(1000, 420);
        main.showNormal();
        QCoreApplication::processEvents();

        frmPrimeFactorization* factorization = main.factorization;
        factorization->outerWindow()->move(20, 20);
        factorization->Text1->setText(QStringLiteral("223092870"));
        factorization->cmdPerform->click();
        ok &= save(factorization->outerWindow(), folder, "factorization.png");

        // The fullest listings: 1 to 1000, and a 1000-wide interval at the top.
        main.Toolbar1_ButtonClick(ToolbarButton::List);
        frmPrimeList* list = main.primeList;
        list->outerWindow()->move(60, 60);
        list->Option3->click();
        list->cmdList->click();
        ok &= save(list->outerWindow(), folder, "primelist-1-1000.png");
        list->cmdClear->click();
        list->txtEnter->setText(QStringLiteral("214748264"));
        list->cmdClear->click();
        ok &= save(list->outerWindow(), folder, "primelist-top.png");
        list->Option1->click();
        list->cmdList->click();
        ok &= save(list->outerWindow(), folder, "primelist.png");

        main.Toolbar1_ButtonClick(ToolbarButton::Count);
        frmPrimeCount* count = main.primeCount;
        count->outerWindow()->move(500, 230);
        count->Text1->setText(QStringLiteral("1"));
        count->Text2->setText(QStringLiteral("1000"));
        count->cmdPerform->click();
        ok &= save(count->outerWindow(), folder, "primecount.png");

        ok &= save(&main, folder, "main-window.png");
        QApplication::setPalette(darkDesktopPalette());
        ok &= save(&main, folder, "main-window-dark.png");
        QApplication::setPalette(QPalette());

        main.Toolbar1_ButtonClick(ToolbarButton::About);
        ok &= save(main.about, folder, "about.png");
        ui::Form::destroyAll();
    }
    return ok ? 0 : 1;
}
