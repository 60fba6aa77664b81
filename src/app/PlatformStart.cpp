#include "app/PlatformStart.h"

#include "app/StartGuard.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace app {

namespace {
constexpr double SmallestScale = 0.5;
constexpr double LargestScale = 8;
} // namespace

std::optional<QString> refusedScaleFactor(const QByteArray& value)
{
    bool isNumber = false;
    const double scale = value.trimmed().toDouble(&isNumber);
    // Written so that a NaN fails the test.
    if (isNumber && scale >= SmallestScale && scale <= LargestScale)
        return std::nullopt;
    return QStringLiteral("QT_SCALE_FACTOR=%1 is no display scale (%2 to %3); running at scale 1")
        .arg(QString::fromLocal8Bit(value))
        .arg(SmallestScale)
        .arg(LargestScale);
}

void refuseUnusableScaleFactor(const char* programName)
{
    // Set empty, as a shell unsets it for one command, it sets nothing.
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        return;
    if (const std::optional<QString> refused = refusedScaleFactor(qgetenv("QT_SCALE_FACTOR"))) {
        std::fprintf(stderr, "%s: %s\n", programName, qPrintable(*refused));
        qunsetenv("QT_SCALE_FACTOR");
    }
}

namespace {

PlatformStart* active = nullptr;

bool isWayland(const QString& platform)
{
    return platform.startsWith(QLatin1String("wayland"));
}

bool needsDisplay(const QString& platform)
{
    return platform == QLatin1String("xcb") || isWayland(platform);
}

// One platform the toolkit tried, with what it said before giving it up.
struct Attempt {
    QString platform;
    bool found = true;
    QStringList reasons;
};

struct Report {
    QList<Attempt> attempts;
    QStringList available;
};

Report readReport(const QList<PlatformMessage>& messages)
{
    static const QRegularExpression attemptLine(
        QStringLiteral(R"re(^Could not (load|find) the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression availableLine(
        QStringLiteral(R"re(Available platform plugins are: ([^\n]*?)\.?\s*$)re"), QRegularExpression::MultilineOption);
    Report report;
    QStringList reasons;
    for (const PlatformMessage& message : messages) {
        const QRegularExpressionMatch attempt = attemptLine.match(message.text);
        if (attempt.hasMatch()) {
            report.attempts.append({attempt.captured(2), attempt.captured(1) == QLatin1String("load"), reasons});
            reasons.clear();
            continue;
        }
        const QRegularExpressionMatch available = availableLine.match(message.text);
        if (available.hasMatch()) {
            report.available = available.captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
            continue;
        }
        // The toolkit's note about its runtime folder explains no failure.
        if (!message.text.startsWith(QLatin1String("QStandardPaths:")))
            reasons.append(message.text.trimmed());
    }
    return report;
}

} // namespace

DisplayEnvironment DisplayEnvironment::current()
{
    return {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"), qgetenv("QT_QPA_PLATFORM")};
}

QString platformFailure(const QList<PlatformMessage>& messages, const DisplayEnvironment& environment)
{
    const Report report = readReport(messages);
    const QString chosen = QString::fromLocal8Bit(environment.platform);

    const bool waylandSession = !environment.waylandDisplay.isEmpty() || environment.sessionType == "wayland";
    const bool waylandInstalled = std::any_of(report.available.begin(), report.available.end(), isWayland);
    if (!waylandInstalled && ((waylandSession && chosen.isEmpty()) || isWayland(chosen)))
        return QStringLiteral("%1, but Qt's Wayland platform plugin is not installed: "
                              "install qt6-wayland (or set QT_QPA_PLATFORM=xcb where an X server runs)")
            .arg(chosen.isEmpty() ? QStringLiteral("this is a Wayland session")
                                  : QStringLiteral("QT_QPA_PLATFORM asks for Wayland"));

    const bool anyDisplay = !environment.display.isEmpty() || !environment.waylandDisplay.isEmpty();
    const bool displayPlatformsOnly =
        std::all_of(report.attempts.begin(), report.attempts.end(),
                    [](const Attempt& attempt) { return needsDisplay(attempt.platform); });
    if (!anyDisplay && displayPlatformsOnly)
        return QStringLiteral("no display available (set DISPLAY, or run it under Xvfb)");

    QStringList parts;
    for (const Attempt& attempt : report.attempts) {
        QString reason;
        if (!attempt.found)
            reason = QStringLiteral("no such platform plugin (available: %1)")
                         .arg(report.available.join(QStringLiteral(", ")));
        else if (attempt.reasons.isEmpty())
            reason = QStringLiteral("it did not start");
        else
            reason = attempt.reasons.join(QStringLiteral("; "));
        parts.append(QStringLiteral("%1: %2").arg(
            attempt.platform.isEmpty() ? QStringLiteral("\"\"") : attempt.platform, reason));
    }
    if (parts.isEmpty() && !messages.isEmpty())
        parts.append(messages.constLast().text.section(QLatin1Char('\n'), 0, 0).trimmed());
    return QStringLiteral("cannot open a window: %1").arg(parts.join(QStringLiteral("; ")));
}

PlatformStart::PlatformStart(const char* programName)
    : m_programName(programName)
{
    active = this;
    m_holding = true;
    m_previousHandler = qInstallMessageHandler(hold);
    // Libraries under the toolkit write to the file, not through it.
    m_savedStderr = ::dup(STDERR_FILENO);
    m_capture = ::memfd_create("quorin-start", MFD_CLOEXEC);
    std::fflush(stderr);
    if (m_savedStderr < 0 || m_capture < 0 || ::dup2(m_capture, STDERR_FILENO) < 0) {
        if (m_capture >= 0)
            ::close(m_capture);
        if (m_savedStderr >= 0)
            ::close(m_savedStderr);
        m_capture = m_savedStderr = -1;
    }
}

PlatformStart::~PlatformStart()
{
    started();
}

void PlatformStart::started()
{
    if (!m_holding)
        return;
    m_holding = false;
    qInstallMessageHandler(m_previousHandler);
    active = nullptr;
    std::fflush(stderr);
    if (m_savedStderr >= 0) {
        ::dup2(m_savedStderr, STDERR_FILENO);
        ::close(m_savedStderr);
        m_savedStderr = -1;
    }
    // Output about platforms that failed before one started is noise now.
    const bool fellBack = !readReport(m_messages).attempts.isEmpty();
    if (!fellBack) {
        // Told again through whatever handles messages now.
        for (const PlatformMessage& message : m_messages) {
            if (message.category.startsWith("qt.qpa"))
                continue;
            const QMessageLogContext context(nullptr, 0, nullptr,
                                             message.category.isEmpty() ? nullptr : message.category.constData());
            qt_message_output(QtWarningMsg, context, message.text);
        }
    }
    if (m_capture >= 0) {
        if (!fellBack) {
            char buffer[4096];
            ssize_t got;
            ::lseek(m_capture, 0, SEEK_SET);
            while ((got = ::read(m_capture, buffer, sizeof buffer)) > 0)
                std::fwrite(buffer, 1, size_t(got), stderr);
        }
        ::close(m_capture);
        m_capture = -1;
    }
    m_messages.clear();
}

void PlatformStart::hold(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!active)
        return;
    failOnHopelessMessage(message);
    active->m_messages.append({QByteArray(context.category ? context.category : ""), message});
    if (type == QtFatalMsg)
        active->fail();
}

void PlatformStart::fail()
{
    const QByteArray line =
        QStringLiteral("%1: %2\n")
            .arg(QString::fromLocal8Bit(m_programName), platformFailure(m_messages, DisplayEnvironment::current()))
            .toLocal8Bit();
    const int out = m_savedStderr >= 0 ? m_savedStderr : STDERR_FILENO;
    [[maybe_unused]] const ssize_t written = ::write(out, line.constData(), size_t(line.size()));
    std::_Exit(1);
}

} // namespace app
