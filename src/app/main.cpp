// Quorin Prime: trial division made visible. The program reads no command
// line; toolkit options are not passed on either.

#include "app/Program.h"

#include "ui/Form.h"
#include "ui/PlatformStart.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Termination requests (logout, kill, Ctrl+C in a terminal) end the program
// as Exit does: the signal handler only writes a byte, which the event loop
// reads and turns into EndProgram, at the latest at a computation's next yield.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

void endOnTerminationSignals(QObject* context)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        ui::EndProgram();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int main(int, char** argv)
{
    int argc = 1;
    char* arguments[] = {argv[0], nullptr};
    // Without a display the toolkit tells a long story and aborts; the
    // user reads one line with its reason instead.
    ui::PlatformStart platformStart("quorin-prime");
    QApplication application(argc, arguments);
    platformStart.started();
    endOnTerminationSignals(&application);
    return runQuorinPrime();
}
