// Why the program could not open a window, as the one start-up line says
// it, from what the toolkit logged while it tried each platform.

#include "app/PlatformStart.h"

#include <QtTest>

using app::DisplayEnvironment;
using app::PlatformMessage;

namespace {

// The plugin list that fatal() reports unless a row passes its own; the misspelt-platform rows
// expect it back word for word, without the full stop that follows it in the message.
const QString Available = QStringLiteral("offscreen, xcb, wayland-egl, wayland");

// With no display given, the text ends in "display " and a trailing blank. The row where the X
// fallback fails too expects a line ending in "display", so that blank has to be trimmed.
PlatformMessage xcbCannotConnect(const QString& display = {})
{
    return {"qt.qpa.xcb", QStringLiteral("could not connect to display %1").arg(display)};
}

// Names the platform but not the cause. Where a cause is known, it comes from a message logged
// before this one, so the rows keep that order.
PlatformMessage couldNotLoad(const QString& platform)
{
    return {
        "qt.qpa.plugin",
        QStringLiteral("Could not load the Qt platform plugin \"%1\" in \"\" even though it was found.").arg(platform)};
}

PlatformMessage couldNotFind(const QString& platform)
{
    return {"qt.qpa.plugin", QStringLiteral("Could not find the Qt platform plugin \"%1\" in \"\"").arg(platform)};
}

// Closes a failed start. Rows where the Wayland plugin is absent pass "offscreen, xcb", so that
// the list agrees with couldNotFind("wayland").
PlatformMessage fatal(const QString& available = Available)
{
    return {"default", QStringLiteral("This application failed to start because no Qt platform plugin could be "
                                      "initialized. Reinstalling the application may fix this problem.\n\n"
                                      "Available platform plugins are: %1.\n")
                           .arg(available)};
}

// The category is empty, so the "wayland:" in front of this reason in the expected line cannot be
// taken from the message itself.
const PlatformMessage NoWlDisplay{"", QStringLiteral("Failed to create wl_display (No such file or directory)")};
// Noise from a start without a session: no expected line may quote it.
const PlatformMessage RuntimeFolder{
    "", QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-u'")};

const QString NoDisplay = QStringLiteral("no display available (set DISPLAY, or run it under Xvfb)");
// The common tail of two answers; the rows put the head before it, which says whether the session
// or QT_QPA_PLATFORM asked for Wayland.
const QString InstallWayland = QStringLiteral("but Qt's Wayland platform plugin is not installed: install qt6-wayland "
                                              "(or set QT_QPA_PLATFORM=xcb where an X server runs)");

} // namespace

Q_DECLARE_METATYPE(QList<app::PlatformMessage>)
Q_DECLARE_METATYPE(app::DisplayEnvironment)

class PlatformStartTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its _data slot by name and runs it once for each row.
    void reason_data();
    void reason();
    void scaleFactor_data();
    void scaleFactor();
    void refusedScaleFactorLeavesScaleOne();
};

void PlatformStartTest::reason_data()
{
    // Names and types here must match the QFETCH calls in reason(), and each row streams its cells
    // in this order.
    QTest::addColumn<DisplayEnvironment>("environment");
    QTest::addColumn<QList<PlatformMessage>>("messages");
    QTest::addColumn<QString>("line");

    using Messages = QList<PlatformMessage>;
    QTest::newRow("no display at all") << DisplayEnvironment{}
                                       << Messages{RuntimeFolder, xcbCannotConnect(), couldNotLoad("xcb"), fatal()}
                                       << NoDisplay;
    QTest::newRow("no display, xcb chosen") << DisplayEnvironment{.platform = "xcb"}
                                            << Messages{xcbCannotConnect(), couldNotLoad("xcb"), fatal()} << NoDisplay;
    QTest::newRow("no display, Wayland chosen") << DisplayEnvironment{.platform = "wayland"}
                                                << Messages{NoWlDisplay, couldNotLoad("wayland"), fatal()} << NoDisplay;
    // The session type alone does not count as a display: both plugins fail, yet the answer is the
    // missing display, not the two causes.
    QTest::newRow("a Wayland session type but no display")
        << DisplayEnvironment{.sessionType = "wayland"}
        << Messages{NoWlDisplay, couldNotLoad("wayland"), xcbCannotConnect(), couldNotLoad("xcb"), fatal()}
        << NoDisplay;
    QTest::newRow("X server gone") << DisplayEnvironment{.display = ":77"}
                                   << Messages{xcbCannotConnect(":77"), couldNotLoad("xcb"), fatal()}
                                   << "cannot open a window: xcb: could not connect to display :77";
    QTest::newRow("misspelt platform") << DisplayEnvironment{.display = ":0", .platform = "xbc"}
                                       << Messages{couldNotFind("xbc"), fatal()}
                                       << "cannot open a window: xbc: no such platform plugin (available: " + Available
                                              + ")";
    // A plugin that does not exist outweighs the missing display, since setting DISPLAY would not
    // help with a wrong name.
    QTest::newRow("misspelt platform without a display")
        << DisplayEnvironment{.platform = "xbc"} << Messages{couldNotFind("xbc"), fatal()}
        << "cannot open a window: xbc: no such platform plugin (available: " + Available + ")";
    // Here WAYLAND_DISPLAY is given, so both causes are told, in the order they were tried and
    // joined by "; ".
    QTest::newRow("Wayland session, no compositor, X fallback fails too")
        << DisplayEnvironment{.waylandDisplay = "wayland-9"}
        << Messages{NoWlDisplay, couldNotLoad("wayland"), xcbCannotConnect(), couldNotLoad("xcb"), fatal()}
        << "cannot open a window: wayland: Failed to create wl_display (No such file or directory); "
           "xcb: could not connect to display";
    QTest::newRow("Wayland session without the plugin")
        << DisplayEnvironment{.waylandDisplay = "wayland-0"}
        << Messages{couldNotFind("wayland"), xcbCannotConnect(), couldNotLoad("xcb"), fatal("offscreen, xcb")}
        << "this is a Wayland session, " + InstallWayland;
    // Same environment as the session type row above; only couldNotFind in place of couldNotLoad
    // turns the answer from the missing display to the missing plugin. The xcb failure is left
    // out.
    QTest::newRow("Wayland session type without the plugin")
        << DisplayEnvironment{.sessionType = "wayland"}
        << Messages{couldNotFind("wayland"), xcbCannotConnect(), couldNotLoad("xcb"), fatal("offscreen, xcb")}
        << "this is a Wayland session, " + InstallWayland;
    QTest::newRow("Wayland chosen without the plugin") << DisplayEnvironment{.display = ":0", .platform = "wayland"}
                                                       << Messages{couldNotFind("wayland"), fatal("offscreen, xcb")}
                                                       << "QT_QPA_PLATFORM asks for Wayland, " + InstallWayland;
    // The Wayland plugin is missing here too, but X was chosen, so the X failure is told and no
    // advice to install Wayland.
    QTest::newRow("Wayland session, X chosen, X server gone")
        << DisplayEnvironment{.display = ":77", .waylandDisplay = "wayland-0", .platform = "xcb"}
        << Messages{xcbCannotConnect(":77"), couldNotLoad("xcb"), fatal("offscreen, xcb")}
        << "cannot open a window: xcb: could not connect to display :77";
    // No message gives a cause, so a fixed phrase stands in for it, and the line does not blame
    // the missing display.
    QTest::newRow("a plugin that fails without a word")
        << DisplayEnvironment{.platform = "eglfs"} << Messages{couldNotLoad("eglfs"), fatal()}
        << "cannot open a window: eglfs: it did not start";
    // No plugin message at all: the fatal text itself is the reason, cut at its first line break,
    // so "more" is dropped.
    QTest::newRow("a fatal message of another kind")
        << DisplayEnvironment{.display = ":0"}
        << Messages{{"default", "Cannot mix incompatible Qt library versions\nmore"}}
        << "cannot open a window: Cannot mix incompatible Qt library versions";
}

void PlatformStartTest::reason()
{
    QFETCH(DisplayEnvironment, environment);
    QFETCH(QList<PlatformMessage>, messages);
    QFETCH(QString, line);
    QCOMPARE(app::platformFailure(messages, environment), line);
}

void PlatformStartTest::scaleFactor_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("refused");
    QTest::newRow("1") << QByteArray("1") << false;
    QTest::newRow("1.25") << QByteArray("1.25") << false;
    // Both ends of the range are allowed; 0.49 and 8.01 below lie just outside.
    QTest::newRow("smallest, 0.5") << QByteArray("0.5") << false;
    QTest::newRow("largest, 8") << QByteArray("8") << false;
    QTest::newRow("blanks round it") << QByteArray(" 2 ") << false;
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("-1") << QByteArray("-1") << true;
    // Every ordered comparison with nan is false, so a test for "below 0.5 or above 8" alone would
    // let it through.
    QTest::newRow("nan") << QByteArray("nan") << true;
    QTest::newRow("inf") << QByteArray("inf") << true;
    QTest::newRow("1e9") << QByteArray("1e9") << true;
    QTest::newRow("1e-9") << QByteArray("1e-9") << true;
    QTest::newRow("just under 0.5") << QByteArray("0.49") << true;
    QTest::newRow("just over 8") << QByteArray("8.01") << true;
    QTest::newRow("a word") << QByteArray("large") << true;
    QTest::newRow("a decimal comma") << QByteArray("1,5") << true;
}

void PlatformStartTest::scaleFactor()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, refused);
    const std::optional<QString> line = app::refusedScaleFactor(value);
    // QCOMPARE leaves the function when it fails, so the dereference below is reached only when
    // there is a line.
    QCOMPARE(line.has_value(), refused);
    if (refused)
        QCOMPARE(*line, QStringLiteral("QT_SCALE_FACTOR=%1 is no display scale (0.5 to 8); running at scale 1")
                            .arg(QString::fromLatin1(value)));
}

// A usable value stays as it was, byte for byte; a refused one is removed from the environment,
// not replaced by "1". The steps share one process-wide variable, so each sets it before the call.
void PlatformStartTest::refusedScaleFactorLeavesScaleOne()
{
    qputenv("QT_SCALE_FACTOR", "1.5");
    app::refuseUnusableScaleFactor("quorin-prime");
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.5"));
    qputenv("QT_SCALE_FACTOR", "0");
    app::refuseUnusableScaleFactor("quorin-prime");
    QVERIFY(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
}

// Runs on a QCoreApplication, so these tests need no display or platform plugin themselves.
QTEST_GUILESS_MAIN(PlatformStartTest)
#include "tst_platformstart.moc"
