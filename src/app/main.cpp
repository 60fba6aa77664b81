// Quorin Prime: trial division made visible. Its command line answers
// --help and --version and nothing else; toolkit options are not passed on.

#include "app/Program.h"

#include "app/PlatformStart.h"
#include "app/StartGuard.h"
#include "ui/Form.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <new>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Termination requests (logout, kill, Ctrl+C in a terminal) end the program
// as Exit does: the signal handler only writes a byte, which the event loop
// reads and turns into EndProgram, at the latest at a computation's next yield.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // Before the event loop runs, nothing would read the byte.
    if (!app::startFinished())
        ::_exit(0);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

// From the start: a request that comes while the program starts ends it too.
void catchTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        signalPipe[0] = signalPipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// Once the event loop runs, a request is read there and ends the program
// as Exit does.
void endOnTerminationSignals(QObject* context)
{
    if (signalPipe[1] < 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        ui::EndProgram();
    });
}

// The command line, read before any window system is touched, so that
// --help and --version answer without a display. Returns the exit status
// when the command line has been answered, nothing when the program is to
// start.
std::optional<int> answerCommandLine(int argc, char** argv)
{
    // The usage line names the command, not the path it was started by.
    int coreArgc = 1;
    char name[] = "quorin-prime";
    char* coreArgv[] = {name, nullptr};
    QCoreApplication core(coreArgc, coreArgv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Explore prime numbers by trial division."));
    // -platform and its like read as one unknown option, not as letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Qt's own help option would offer --help-all and the toolkit's options,
    // which the program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information."));
    parser.addOption(version);

    QStringList arguments{QString::fromLatin1(name)};
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "quorin-prime: %s\n\n%s", qPrintable(error), qPrintable(parser.helpText()));
        return 1;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::fputs("quorin-prime " QUORIN_VERSION "\n", stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> status = answerCommandLine(argc, argv))
        return *status;
    app::guardStart("quorin-prime");
    catchTerminationSignals();
    int applicationArgc = 1;
    char* arguments[] = {argv[0], nullptr};
    // Without a display the toolkit tells a long story and aborts; the
    // user reads one line with its reason instead.
    app::refuseUnusableScaleFactor("quorin-prime");
    app::PlatformStart platformStart("quorin-prime");
    QApplication application(applicationArgc, arguments);
    platformStart.started();
    endOnTerminationSignals(&application);
    try {
        const int status = runQuorinPrime();
        // Ended by the user while starting, it has started well enough.
        app::finishStart();
        return status;
    } catch (const std::bad_alloc&) {
        if (!app::startFinished())
            app::failStart("out of memory");
        throw;
    }
}
