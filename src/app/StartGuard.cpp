#include "app/StartGuard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

const char* guardedName = "quorin-prime";
// Standard error as it was when the guard was armed: while the platform
// starts, the toolkit's output is captured, and the one line must pass.
int errorOutput = STDERR_FILENO;
volatile std::sig_atomic_t finished = 0;
bool armed = false;
QtMessageHandler previousHandler = nullptr;
// What the toolkit says while the program starts: told once it has started,
// dropped when it cannot, so that the user reads the one line alone.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> held;
// Room to report a crash that came of an exhausted stack.
alignas(16) char alternateStack[64 * 1024];

// write(2) alone: safe in a signal handler, and it needs no memory.
void writeLine(const char* reason, const char* what = ": cannot start: ") noexcept
{
    const char* parts[] = {guardedName, what, reason, "\n"};
    for (const char* part : parts) {
        [[maybe_unused]] const ssize_t written = ::write(errorOutput, part, std::strlen(part));
    }
}

void onCrash(int signal)
{
    writeLine(signal == SIGABRT ? "the toolkit gave up while starting (out of memory?)"
                                : "it crashed while starting (out of memory?)");
    ::_exit(1);
}

void tell(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    else
        qt_message_output(type, context, message);
}

void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    failOnHopelessMessage(message);
    if (type == QtFatalMsg && !finished)
        failStart(qPrintable(message.section(QLatin1Char('\n'), 0, 0)));
    if (!finished && type != QtFatalMsg) {
        held.append({type, QByteArray(context.category ? context.category : ""), message});
        return;
    }
    tell(type, context, message);
}

std::terminate_handler previousTerminate = nullptr;

// An exception nothing caught, from the toolkit's own work: while starting,
// most likely memory that ran out.
[[noreturn]] void onTerminate()
{
    if (!finished) {
        const char* reason = "an error nothing caught stopped it while starting";
        if (const std::exception_ptr error = std::current_exception()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::bad_alloc&) {
                reason = "out of memory";
            } catch (...) {
            }
        }
        failStart(reason);
    }
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

// The toolkit ends the process itself where it cannot go on (the display's
// connection broken); while starting, the user is told so.
void onExit()
{
    if (armed && !finished)
        writeLine("the toolkit gave up while starting (out of memory?)");
}

} // namespace

void guardStart(const char* programName)
{
    guardedName = programName;
    armed = true;
    if (const int copy = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0); copy >= 0)
        errorOutput = copy;
    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_handler = onCrash;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        ::sigaction(signal, &action, nullptr);
    previousHandler = qInstallMessageHandler(watchMessages);
    std::atexit(onExit);
    previousTerminate = std::set_terminate(onTerminate);
}

bool startFinished()
{
    return finished != 0;
}

void finishStart()
{
    if (finished || !armed)
        return;
    finished = 1;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        ::sigaction(signal, &action, nullptr);
    const QList<HeldMessage> told = std::exchange(held, {});
    for (const HeldMessage& message : told) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.category.isEmpty() ? nullptr : message.category.constData());
        tell(message.type, context, message.text);
    }
}

void failOnHopelessMessage(const QString& message)
{
    // Qt says so and then waits for the thread's work, which never comes:
    // painting, for one, hands parts of images to a pool of threads.
    if (!message.startsWith(QLatin1String("QThread::start: Thread creation error")))
        return;
    const char* reason = "no thread could be made (out of memory, or a limit on processes)";
    if (!finished)
        failStart(reason);
    writeLine(reason, ": cannot go on: ");
    ::_exit(1);
}

void failStart(const char* reason)
{
    writeLine(reason);
    ::_exit(1);
}

} // namespace app
