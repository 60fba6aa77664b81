#include "app/Program.h"

#include "app/MDIForm1.h"
#include "app/StartGuard.h"
#include "ui/Accessible.h"
#include "ui/Design.h"
#include "ui/Form.h"
#include "ui/Keys.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>

void prepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Quorin Prime"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.5"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorin-prime"));
    ui::installLook();
    ui::installAccessibility();
    ui::showFocusOnKeyboardUse();
}

namespace {

constexpr std::chrono::milliseconds FirstFrames(1000);

class StartWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Not at the first paint, but once the first frames are done:
            // where memory is short, a paint fails and the next one crashes.
            QTimer::singleShot(FirstFrames, this, [] { app::finishStart(); });
        }
        return false;
    }
};

} // namespace

int runQuorinPrime()
{
    prepareApplication();
    {
        MDIForm1 main;
        // Started once the main window has been painted, the first time
        // the toolkit needs what a starved machine may not give.
        StartWatch watch;
        main.installEventFilter(&watch);
        main.start();
        QApplication::exec();
        // Outside every handler now: what is left can go.
        ui::Form::destroyAll();
    }
    return 0;
}
