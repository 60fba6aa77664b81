#pragma once

// Starting the window system. While the application object connects to a
// display, everything the toolkit and its libraries report is held back:
// when no platform starts, the user reads one line saying why, instead of
// the toolkit's story and an abort; when one starts, the program goes on
// as if nothing had been held.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace app {

// One message the toolkit logged while starting.
struct PlatformMessage {
    QByteArray category;
    QString text;
};

// What the user's session says about displays and platforms.
struct DisplayEnvironment {
    QByteArray display;        // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray platform;       // QT_QPA_PLATFORM, the user's choice

    static DisplayEnvironment current();
};

// Why no platform started, in one line without the program's name, from
// the messages the toolkit logged on the way (the last one its fatal one).
QString platformFailure(const QList<PlatformMessage>& messages, const DisplayEnvironment& environment);

// A display scale the program runs at, from QT_SCALE_FACTOR's value: the
// scales a display can use, 0.5 to 8. Anything else (not a number, zero,
// negative, infinite, far out) would leave a black or 1x1 window, or every
// accessible place at 0, 0: for it, the line telling the user it is refused.
std::optional<QString> refusedScaleFactor(const QByteArray& value);

// Drops a refused QT_SCALE_FACTOR from the environment, so that the toolkit
// runs at scale 1, with one line on standard error saying so. Before the
// application object is made.
void refuseUnusableScaleFactor(const char* programName);

// Holds the start-up output from construction to started(). A fatal
// message in between ends the process with status 1 after printing
// "<program>: <platformFailure>" on the real standard error.
class PlatformStart {
public:
    explicit PlatformStart(const char* programName);
    ~PlatformStart();
    PlatformStart(const PlatformStart&) = delete;
    PlatformStart& operator=(const PlatformStart&) = delete;

    // The platform is up: standard error is the terminal again, and what
    // was held reaches it unless it only told of platforms that failed.
    void started();

private:
    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& message);
    [[noreturn]] void fail();

    const char* m_programName;
    QtMessageHandler m_previousHandler = nullptr;
    QList<PlatformMessage> m_messages;
    int m_savedStderr = -1;
    int m_capture = -1;
    bool m_holding = false;
};

} // namespace app
