// Quorin Prime: trial division made visible. The program reads no command
// line; toolkit options are not passed on either.

#include "app/Program.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display the toolkit prints a backtrace-like story and aborts;
// say it in one line instead.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray category(context.category ? context.category : "");
    if (type == QtFatalMsg) {
        std::fputs("quorin-prime: no display available (set DISPLAY, or run it under Xvfb)\n", stderr);
        std::_Exit(1);
    }
    if (category.startsWith("qt.qpa"))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int, char** argv)
{
    int argc = 1;
    char* arguments[] = {argv[0], nullptr};
    qInstallMessageHandler(startupMessages);
    QApplication application(argc, arguments);
    qInstallMessageHandler(nullptr);
    return runQuorinPrime();
}
