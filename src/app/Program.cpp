#include "app/Program.h"

#include "app/MDIForm1.h"
#include "ui/Accessible.h"
#include "ui/Design.h"
#include "ui/Form.h"
#include "ui/Keys.h"

#include <QApplication>

void prepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Quorin Prime"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.5"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorin-prime"));
    ui::installLook();
    ui::installAccessibility();
    ui::showFocusOnKeyboardUse();
}

int runQuorinPrime()
{
    prepareApplication();
    {
        MDIForm1 main;
        main.start();
        QApplication::exec();
        // Outside every handler now: what is left can go.
        ui::Form::destroyAll();
    }
    return 0;
}
