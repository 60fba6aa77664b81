// The real program, started as a user starts it: it ends with status 0
// however it is asked to end, says in one line why when it cannot open a
// window, and answers its command line without opening one.

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// Whether the process has its handler for `signal` in place yet.
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

} // namespace

class ExitStatusTest : public QObject {
    Q_OBJECT
private slots:
    void endsWithStatusZeroOnTermination_data();
    void endsWithStatusZeroOnTermination();
    void saysInOneLineWhyItCannotStart_data();
    void saysInOneLineWhyItCannotStart();
    void answersItsCommandLine_data();
    void answersItsCommandLine();
    void refusesAnUnusableScale_data();
    void refusesAnUnusableScale();
};

void ExitStatusTest::endsWithStatusZeroOnTermination_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void ExitStatusTest::endsWithStatusZeroOnTermination()
{
    QFETCH(int, signal);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORIN_PRIME_BINARY), {});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catches(program.processId(), signal), 30000);
    ::kill(pid_t(program.processId()), signal);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

namespace {

// A copy of the program that finds only the X11 and offscreen platform
// plugins, as on a machine without qt6-wayland.
QString programWithoutWayland(const QTemporaryDir& folder)
{
    const QString platforms = folder.filePath(QStringLiteral("plugins/platforms"));
    const QString installed = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/");
    const QString program = folder.filePath(QStringLiteral("quorin-prime"));
    QFile conf(folder.filePath(QStringLiteral("qt.conf")));
    if (!QDir().mkpath(platforms) || !QFile::copy(QStringLiteral(QUORIN_PRIME_BINARY), program)
        || !conf.open(QIODevice::WriteOnly) || conf.write("[Paths]\nPlugins=plugins\n") < 0)
        return {};
    for (const char* plugin : {"libqxcb.so", "libqoffscreen.so"})
        QFile::link(installed + QLatin1String(plugin), platforms + QLatin1Char('/') + QLatin1String(plugin));
    return program;
}

} // namespace

void ExitStatusTest::saysInOneLineWhyItCannotStart_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("withoutWayland");
    QTest::addColumn<QString>("line");

    const QString noDisplay = QStringLiteral("quorin-prime: no display available (set DISPLAY, or run it under Xvfb)");
    QTest::newRow("no display, the toolkit's choice") << QStringList{} << false << noDisplay;
    QTest::newRow("no display, X11 chosen") << QStringList{"QT_QPA_PLATFORM=xcb"} << false << noDisplay;
    QTest::newRow("misspelt platform") << QStringList{
        "QT_QPA_PLATFORM=xbc",
        "DISPLAY=:0"} << false << "quorin-prime: cannot open a window: xbc: no such platform plugin (available: ";
    // Screen 99 of a display: refused whether or not a server runs there,
    // since no X server is built with so many screens.
    QTest::newRow("X server gone") << QStringList{"DISPLAY=:97.99"} << false
                                   << "quorin-prime: cannot open a window: xcb: could not connect to display :97.99";
    QTest::newRow("Wayland chosen, no compositor")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=quorin-none"} << false
        << "quorin-prime: cannot open a window: wayland: Failed to create wl_display (No such file or directory)";
    QTest::newRow("Wayland session without the plugin")
        << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true
        << "quorin-prime: this is a Wayland session, but Qt's Wayland platform plugin is not installed: "
           "install qt6-wayland (or set QT_QPA_PLATFORM=xcb where an X server runs)";
}

// Whatever keeps it from opening a window, the program says so in one line
// of its own, with the toolkit's reason, and nothing else reaches stderr.
void ExitStatusTest::saysInOneLineWhyItCannotStart()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, withoutWayland);
    QFETCH(QString, line);

    const QString wayland =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so");
    if (QTest::currentDataTag() == QLatin1String("Wayland chosen, no compositor") && !QFile::exists(wayland))
        QSKIP("qt6-wayland is not installed");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString program = QStringLiteral(QUORIN_PRIME_BINARY);
    if (withoutWayland) {
        program = programWithoutWayland(folder);
        QVERIFY(!program.isEmpty());
    }
    QProcessEnvironment settings = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"})
        settings.remove(QLatin1String(name));
    for (const QString& setting : environment)
        settings.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(settings);
    process.start(program, {});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString message = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(message.startsWith(line), qPrintable(message));
    QVERIFY2(message.endsWith(QLatin1Char('\n')) && message.count(QLatin1Char('\n')) == 1, qPrintable(message));
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

void ExitStatusTest::answersItsCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    const QString usage = QStringLiteral("Usage: quorin-prime [options]\n"
                                         "Explore prime numbers by trial division.\n\n"
                                         "Options:\n");
    const QString version = QStringLiteral("quorin-prime " QUORIN_PRIME_VERSION "\n");
    // Without a display, anything that tried to open a window would end in
    // the no-display line; offscreen, it would never end.
    QTest::newRow("--help") << QStringList{"--help"} << QString() << 0 << usage << QString();
    QTest::newRow("-h") << QStringList{"-h"} << QString() << 0 << usage << QString();
    QTest::newRow("--help where a window could open")
        << QStringList{"--help"} << "offscreen" << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << QString() << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << QString() << 0 << version << QString();
    QTest::newRow("--version where a window could open")
        << QStringList{"--version"} << "offscreen" << 0 << version << QString();
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QString() << 1 << QString()
                                    << "quorin-prime: Unknown option 'frobnicate'.\n\n" + usage;
    QTest::newRow("unknown option where a window could open")
        << QStringList{"--frobnicate"} << "offscreen" << 1 << QString()
        << "quorin-prime: Unknown option 'frobnicate'.\n\n" + usage;
    QTest::newRow("a toolkit option") << QStringList{"-platform", "offscreen"} << QString() << 1 << QString()
                                      << "quorin-prime: Unknown option 'platform'.\n\n" + usage;
    QTest::newRow("an argument") << QStringList{"17"} << QString() << 1 << QString()
                                 << "quorin-prime: Unexpected argument '17'.\n\n" + usage;
}

// --help and --version print on stdout and end with status 0; anything else
// on the command line gets the usage on stderr and status 1. None of them
// opens a window or needs a display.
void ExitStatusTest::answersItsCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);

    QProcessEnvironment settings = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        settings.remove(QLatin1String(name));
    if (!platform.isEmpty())
        settings.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess process;
    process.setProcessEnvironment(settings);
    process.start(QStringLiteral(QUORIN_PRIME_BINARY), arguments);
    const bool ended = process.waitForFinished(30000);
    if (!ended)
        process.kill();
    QVERIFY2(ended, "the program did not end");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(out.startsWith(output) && (output.isEmpty() == out.isEmpty()), qPrintable(out));
    QVERIFY2(err.startsWith(error) && (error.isEmpty() == err.isEmpty()), qPrintable(err));
    // The usage lists both options, whichever way it is shown.
    for (const QString& shown : {out, err}) {
        if (shown.startsWith(QLatin1String("Usage")) || shown.contains(QLatin1String("\nUsage")))
            QVERIFY2(shown.contains(QLatin1String("--help")) && shown.contains(QLatin1String("--version")),
                     qPrintable(shown));
    }
    QCOMPARE(process.exitCode(), status);
}

void ExitStatusTest::refusesAnUnusableScale_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("stderr");
    const QString refused = QStringLiteral("quorin-prime: QT_SCALE_FACTOR=%1 is no display scale (0.5 to 8); "
                                           "running at scale 1\n");
    QTest::newRow("0") << "0" << refused.arg(QStringLiteral("0"));
    QTest::newRow("-1") << "-1" << refused.arg(QStringLiteral("-1"));
    QTest::newRow("nan") << "nan" << refused.arg(QStringLiteral("nan"));
    QTest::newRow("1e9") << "1e9" << refused.arg(QStringLiteral("1e9"));
    QTest::newRow("2, used") << "2" << QString();
}

// A scale no display can use is refused in one line, and the program runs
// and ends as ever.
void ExitStatusTest::refusesAnUnusableScale()
{
    QFETCH(QString, scale);
    QFETCH(QString, stderr);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORIN_PRIME_BINARY), {});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catches(program.processId(), SIGTERM), 30000);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The offscreen platform has its say too; the scale is told once.
    QStringList told;
    for (const QString& line : QString::fromLocal8Bit(program.readAllStandardError()).split(u'\n')) {
        if (line.contains(QLatin1String("QT_SCALE_FACTOR")))
            told << line + u'\n';
    }
    QCOMPARE(told.join(QString()), stderr);
}

QTEST_GUILESS_MAIN(ExitStatusTest)
#include "tst_exitstatus.moc"
