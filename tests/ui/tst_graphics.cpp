// Lines, rectangles, label borders and captions of the composed windows, as
// the screen shows them at every display scale: each stroke in its colour at
// its place, under the opaque labels that overlap it; every bordered label
// with all four edges; every caption whole. The scale is fixed when the
// application starts, so each scale runs in a child process of this test.

#include "support/TestSupport.h"

#include "factor/frmPrimeFactorization.h"
#include "primecount/frmPrimeCount.h"
#include "primelist/frmPrimeList.h"
#include "ui/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using testsupport::Program;

namespace {

// Whether any pixel of `image` in the device rectangle `area` has `color`.
bool shows(const QImage& image, const QRect& area, QColor color)
{
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixelColor(x, y).rgb() == color.rgb())
                return true;
        }
    }
    return false;
}

// The opaque controls of `form` over the logical point `at`.
QList<QWidget*> opaqueControlsAt(QWidget* form, QPoint at)
{
    QList<QWidget*> covering;
    for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && child->geometry().contains(at))
            covering << child;
    }
    return covering;
}

// Checks every stroke of every graphic of `form` in `image`, the screen's
// pixels, `scale` device pixels per logical one: the form's origin stands
// at `origin` in its window, the window's at device pixel `windowAt`. Along a stroke each device pixel
// row or column across it shows the colour, within a pixel of its place,
// except where a control covers it: there an opaque label hides it.
void checkGraphics(QWidget* form, const QImage& image, double scale, QPoint origin, QPoint windowAt)
{
    const QList<ui::Graphic*> graphics = form->findChildren<ui::Graphic*>();
    QVERIFY(!graphics.isEmpty());
    for (ui::Graphic* graphic : graphics) {
        for (const QRect& stroke : graphic->strokes()) {
            const bool horizontal = stroke.height() == 1;
            const int length = horizontal ? stroke.width() : stroke.height();
            for (int step = 0; step < length; ++step) {
                const QPoint at = horizontal ? QPoint(stroke.left() + step, stroke.top())
                                             : QPoint(stroke.left(), stroke.top() + step);
                // The design may run a line to the window's edge and beyond; at
                // a fractional scale the frame may take the edge's pixels.
                if (!form->rect().adjusted(1, 1, -1, -1).contains(at))
                    continue;
                // Where two graphics meet, as at a box's corner, one is drawn last.
                const bool crossed = std::any_of(graphics.begin(), graphics.end(), [&](ui::Graphic* other) {
                    return other != graphic && other->color() != graphic->color()
                           && std::any_of(other->strokes().begin(), other->strokes().end(),
                                          [&](const QRect& r) { return r.contains(at); });
                });
                if (crossed)
                    continue;
                // Device pixels across the stroke at the middle of this step.
                const QPoint inWindow = origin + at;
                const int alongAt = horizontal ? windowAt.x() : windowAt.y();
                const int acrossAt = horizontal ? windowAt.y() : windowAt.x();
                const int along =
                    alongAt + int(std::floor((horizontal ? inWindow.x() : inWindow.y()) * scale + scale / 2));
                const int from = acrossAt + int(std::floor((horizontal ? inWindow.y() : inWindow.x()) * scale)) - 1;
                const int to = acrossAt + int(std::ceil(((horizontal ? inWindow.y() : inWindow.x()) + 1) * scale));
                const QRect across = horizontal ? QRect(QPoint(along, from), QPoint(along, to))
                                                : QRect(QPoint(from, along), QPoint(to, along));
                const QList<QWidget*> covering = opaqueControlsAt(form, at);
                const QString where = QStringLiteral("%1 at (%2, %3), scale %4")
                                          .arg(graphic->objectName())
                                          .arg(at.x())
                                          .arg(at.y())
                                          .arg(scale);
                if (covering.isEmpty()) {
                    QVERIFY2(shows(image, across, graphic->color()),
                             qPrintable(where + QStringLiteral(" is not shown")));
                    continue;
                }
                // Well inside an opaque label the stroke must not show through.
                auto* label = qobject_cast<QLabel*>(covering.first());
                if (!label || !label->autoFillBackground()
                    || label->palette().color(QPalette::Window) == graphic->color())
                    continue;
                const QRect inner = label->geometry().adjusted(2, 2, -2, -2);
                if (!inner.contains(at))
                    continue;
                const QRect core = horizontal ? QRect(QPoint(along, from + 1), QPoint(along, to - 1))
                                              : QRect(QPoint(from + 1, along), QPoint(to - 1, along));
                QVERIFY2(!shows(image, core, graphic->color()),
                         qPrintable(where + QStringLiteral(" shows through ") + label->objectName()));
            }
        }
    }
}

const char* const Scales[] = {"1", "1.25", "1.5", "1.75", "2"};

// The labels the windows' designs give a single border.
const struct {
    const char* window;
    const char* label;
} BorderedLabels[] = {
    {"frmPrimeList", "Label1"},        {"frmPrimeList", "lblResult"},      {"frmPrimeList", "lblLowerLimit"},
    {"frmPrimeList", "lblUpperLimit"}, {"frmPrimeCount", "lblPrimeCount"}, {"frmPrimeCount", "lblPair"},
};

bool isBordered(const QString& window, const QString& label)
{
    return std::any_of(std::begin(BorderedLabels), std::end(BorderedLabels), [&](const auto& entry) {
        return window == QLatin1String(entry.window) && label == QLatin1String(entry.label);
    });
}

// Runs `tests` ("function:row") of this program in a child process at
// `scale` and returns its plain-text log; `failure` says what went wrong.
QString runAtScale(const QString& scale, const QStringList& tests, QString& failure)
{
    // A screen large enough for every window at twice the size.
    QTemporaryDir folder;
    QFile screens(folder.filePath(QStringLiteral("screens.json")));
    if (!folder.isValid() || !screens.open(QIODevice::WriteOnly)) {
        failure = QStringLiteral("no room for the screen's description");
        return {};
    }
    screens.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 2400, "height": 1800,)"
                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.close();
    const QString logPath = folder.filePath(QStringLiteral("log.txt"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens.fileName());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("-o"), logPath + QStringLiteral(",txt")} + tests);
    if (!child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
        failure = QStringLiteral("the child at scale %1 did not finish").arg(scale);
    }
    const QByteArray output = child.readAll();
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("the child at scale %1 wrote no log: %2").arg(scale, QString::fromLocal8Bit(output));
        return {};
    }
    if (child.exitStatus() != QProcess::NormalExit && failure.isEmpty())
        failure = QStringLiteral("the child at scale %1 crashed: %2").arg(scale, QString::fromLocal8Bit(output));
    return QString::fromUtf8(log.readAll());
}

// Row `row` of `function` in a child's log: empty when it passed, else why not.
QString outcome(const QString& log, const QString& function, const QString& row)
{
    const QString name = QStringLiteral("GraphicsTest::%1(%2)").arg(function, row);
    const QStringList lines = log.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QStringLiteral("PASS   : ") + name))
            return {};
        if (lines[i].startsWith(QStringLiteral("FAIL!  : ") + name))
            return lines[i].mid(9 + name.size()).trimmed();
    }
    return QStringLiteral("the row did not run to its end:\n") + log;
}

// The device pixels of the screen a widget owns: its rectangle in its
// window, each edge rounded to the nearest device pixel, within those of
// its ancestors; `windowAt` is the window's device position.
QRect devicePixels(const QWidget* widget, double scale, QPoint windowAt)
{
    QRect owned(QPoint(-100000, -100000), QPoint(100000, 100000));
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
        const QPoint from(qRound(at.x() * scale), qRound(at.y() * scale));
        const QPoint to(qRound((at.x() + w->width()) * scale), qRound((at.y() + w->height()) * scale));
        owned &= QRect(from, to - QPoint(1, 1));
    }
    return owned.translated(windowAt);
}

// A logical rectangle of `widget` in device pixels, as devicePixels.
QRect devicePixels(const QWidget* widget, const QRect& rect, double scale, QPoint windowAt)
{
    const QPoint at = widget->mapTo(widget->window(), rect.topLeft());
    const QPoint from(qRound(at.x() * scale), qRound(at.y() * scale));
    const QPoint to(qRound((at.x() + rect.width()) * scale), qRound((at.y() + rect.height()) * scale));
    return QRect(from, to - QPoint(1, 1)).translated(windowAt);
}

enum Side { Top, Bottom, Left, Right };
const char* const SideNames[] = {"top", "bottom", "left", "right"};

// The outermost device row or column of `box` on `side`, less `inset`
// pixels at both ends.
QList<QPoint> edge(const QRect& box, Side side, int inset = 0)
{
    QList<QPoint> points;
    const bool across = side == Top || side == Bottom;
    const int from = (across ? box.left() : box.top()) + inset;
    const int to = (across ? box.right() : box.bottom()) - inset;
    for (int i = from; i <= to; ++i) {
        switch (side) {
        case Top: points << QPoint(i, box.top()); break;
        case Bottom: points << QPoint(i, box.bottom()); break;
        case Left: points << QPoint(box.left(), i); break;
        case Right: points << QPoint(box.right(), i); break;
        }
    }
    return points;
}

// Whether `pixel` is a caption's ink: a blend of `back` and `fore` at least
// half-way to `fore` (a glyph's own soft edge is fainter, a cut stroke not).
bool isInk(QColor pixel, QColor back, QColor fore)
{
    const double v[3] = {double(fore.red() - back.red()), double(fore.green() - back.green()),
                         double(fore.blue() - back.blue())};
    const double c[3] = {double(pixel.red() - back.red()), double(pixel.green() - back.green()),
                         double(pixel.blue() - back.blue())};
    const double length = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (length < 1)
        return false;
    const double t = (c[0] * v[0] + c[1] * v[1] + c[2] * v[2]) / length;
    double off = 0;
    for (int i = 0; i < 3; ++i)
        off += std::abs(c[i] - t * v[i]);
    return t >= 0.5 && t <= 1.3 && off <= 48;
}

QColor roleColor(const QWidget* widget, QPalette::ColorRole role)
{
    return widget->palette().color(widget->isEnabled() ? QPalette::Active : QPalette::Disabled, role);
}

} // namespace

class GraphicsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase();

    void linesAndShapesAtEveryScale_data();
    void linesAndShapesAtEveryScale();
    void labelBordersAtEveryScale_data();
    void labelBordersAtEveryScale();
    void captionsWholeAtEveryScale_data();
    void captionsWholeAtEveryScale();

private:
    // The program with all four of its windows loaded, for the rows that
    // look at them.
    MDIForm1& program();
    ui::Form* form(const QString& name);
    // Runs the rows of `function` at `scale` in one child process, once,
    // and returns why the row `row` failed there (empty if it passed).
    QString delegateRow(const char* function, const QString& scale, const QString& row);
    // The screen with `form` in front, its window moved by `shift` logical
    // pixels from where it opened; `windowAt` its window's device position.
    const QImage& composed(ui::Form* form, int shift, QPoint& windowAt);

    std::unique_ptr<Program> m_program;
    QHash<QString, QStringList> m_rowsByKey;
    QHash<QString, QString> m_childLogs;
    QHash<QString, QString> m_childFailures;
    QString m_composedKey;
    QImage m_composed;
    QHash<ui::Form*, QPoint> m_places;
};

void GraphicsTest::cleanupTestCase()
{
    m_program.reset();
}

MDIForm1& GraphicsTest::program()
{
    if (!m_program) {
        m_program = std::make_unique<Program>();
        for (ToolbarButton button :
             {ToolbarButton::Factorization, ToolbarButton::List, ToolbarButton::Count, ToolbarButton::About})
            m_program->pressToolbarButton(button);
        testsupport::settle();
    }
    return m_program->main();
}

ui::Form* GraphicsTest::form(const QString& name)
{
    MDIForm1& main = program();
    for (ui::Form* form :
         std::initializer_list<ui::Form*>{main.factorization, main.primeList, main.primeCount, main.about}) {
        if (form && form->objectName() == name)
            return form;
    }
    return nullptr;
}

QString GraphicsTest::delegateRow(const char* function, const QString& scale, const QString& row)
{
    const QString key = QLatin1String(function) + QLatin1Char('@') + scale;
    if (!m_childLogs.contains(key)) {
        QStringList tests;
        for (const QString& name : std::as_const(m_rowsByKey)[key])
            tests << QLatin1String(function) + QLatin1Char(':') + name;
        QString failure;
        m_childLogs.insert(key, runAtScale(scale, tests, failure));
        m_childFailures.insert(key, failure);
    }
    if (!m_childFailures.value(key).isEmpty())
        return m_childFailures.value(key);
    return outcome(m_childLogs.value(key), QLatin1String(function), row);
}

const QImage& GraphicsTest::composed(ui::Form* form, int shift, QPoint& windowAt)
{
    MDIForm1& main = program();
    QWidget* outer = form->outerWindow();
    if (!m_places.contains(form))
        m_places.insert(form, outer->pos());
    const QString key = form->objectName() + QString::number(shift);
    if (key != m_composedKey) {
        // One window in front; the separate About window elsewhere hides
        // nothing of the others.
        if (main.about && form != main.about)
            main.about->window()->hide();
        outer->show();
        outer->move(m_places.value(form) + QPoint(shift, shift));
        form->activate();
        outer->raise();
        outer->window()->repaint();
        testsupport::settle();
        m_composed = main.screen()->grabWindow(0).toImage();
        m_composedKey = key;
    }
    windowAt = form->window()->windowHandle()->position();
    return m_composed;
}

void GraphicsTest::linesAndShapesAtEveryScale_data()
{
    QTest::addColumn<QString>("scale");
    for (const char* scale : Scales)
        QTest::newRow(scale) << QString::fromLatin1(scale);
}

void GraphicsTest::linesAndShapesAtEveryScale()
{
    QFETCH(QString, scale);
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != scale) {
        QString failure;
        const QString log = runAtScale(scale, {QStringLiteral("linesAndShapesAtEveryScale:") + scale}, failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString result = outcome(log, QStringLiteral("linesAndShapesAtEveryScale"), scale);
        QVERIFY2(result.isEmpty(), qPrintable(result));
        return;
    }
    Program program;
    MDIForm1& main = program.main();
    QVERIFY(main.screen()->geometry().width() * scale.toDouble() >= 1200);
    QCOMPARE(main.devicePixelRatioF(), scale.toDouble());
    // One window at a time, in front, as the screen composes it, at four
    // places a pixel apart: where a stroke falls between device pixels
    // depends on its place on the screen.
    for (ToolbarButton button : {ToolbarButton::Factorization, ToolbarButton::List, ToolbarButton::Count}) {
        program.pressToolbarButton(button);
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        ui::Form* form = program.form(button);
        QVERIFY(form && form->isVisible());
        const QPoint place = form->outerWindow()->pos();
        for (int shift = 0; shift < 4; ++shift) {
            form->outerWindow()->move(place + QPoint(shift, shift));
            main.repaint();
            testsupport::settle();
            // The screen as composed from the windows' own pixels; it places
            // each window at its position taken as device pixels.
            const QImage image = main.screen()->grabWindow(0).toImage();
            checkGraphics(form, image, scale.toDouble(), form->mapTo(&main, QPoint(0, 0)),
                          main.windowHandle()->position());
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void GraphicsTest::labelBordersAtEveryScale_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    for (const char* scale : Scales) {
        for (const auto& entry : BorderedLabels) {
            const QString row = QStringLiteral("%1/%2/%3")
                                    .arg(QLatin1String(scale), QLatin1String(entry.window), QLatin1String(entry.label));
            m_rowsByKey[QStringLiteral("labelBordersAtEveryScale@") + QLatin1String(scale)] << row;
            QTest::newRow(qPrintable(row))
                << QString::fromLatin1(scale) << QString::fromLatin1(entry.window) << QString::fromLatin1(entry.label);
        }
    }
}

// All four edges of a bordered label show, in the outermost device pixels
// it owns on the screen: dark at the top and left, light at the bottom and
// right, as a sunken panel.
void GraphicsTest::labelBordersAtEveryScale()
{
    QFETCH(QString, scale);
    QFETCH(QString, window);
    QFETCH(QString, label);
    const QString row = QStringLiteral("%1/%2/%3").arg(scale, window, label);
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != scale) {
        const QString result = delegateRow("labelBordersAtEveryScale", scale, row);
        QVERIFY2(result.isEmpty(), qPrintable(result));
        return;
    }
    const double factor = scale.toDouble();
    ui::Form* owner = form(window);
    QVERIFY(owner);
    auto* control = owner->findChild<QLabel*>(label);
    QVERIFY(control && control->isVisible());
    for (int shift = 0; shift < 4; ++shift) {
        QPoint windowAt;
        const QImage& image = composed(owner, shift, windowAt);
        const QRect owned = devicePixels(control, factor, windowAt);
        const int corner = int(std::ceil(factor)) + 1;
        for (Side side : {Top, Bottom, Left, Right}) {
            const QColor expected = roleColor(control, side == Top || side == Left ? QPalette::Dark : QPalette::Light);
            const QList<QPoint> points = edge(owned, side, corner);
            const auto wrong = std::find_if(points.begin(), points.end(),
                                            [&](QPoint p) { return image.pixelColor(p).rgb() != expected.rgb(); });
            if (wrong != points.end())
                QFAIL(qPrintable(
                    QStringLiteral("%1 edge of %2 (device %3,%4 %5x%6), window moved by %7: %8 at (%9, %10), not %11")
                        .arg(QLatin1String(SideNames[side]), label)
                        .arg(owned.x())
                        .arg(owned.y())
                        .arg(owned.width())
                        .arg(owned.height())
                        .arg(shift)
                        .arg(image.pixelColor(*wrong).name())
                        .arg(wrong->x())
                        .arg(wrong->y())
                        .arg(expected.name())));
        }
    }
}

void GraphicsTest::captionsWholeAtEveryScale_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    // Every control of every window that shows a caption after Load.
    QList<QPair<QString, QString>> captioned;
    for (const char* name : {"frmPrimeFactorization", "frmPrimeList", "frmPrimeCount", "frmAbout"}) {
        ui::Form* owner = form(QLatin1String(name));
        QVERIFY(owner);
        for (QWidget* control : owner->findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(control);
            auto* button = qobject_cast<QAbstractButton*>(control);
            auto* frame = qobject_cast<QGroupBox*>(control);
            const bool shows = control->isVisibleTo(owner) && !control->objectName().isEmpty()
                               && ((label && !label->text().isEmpty()) || (button && !button->text().isEmpty())
                                   || (frame && !frame->title().isEmpty()));
            if (shows)
                captioned << qMakePair(QLatin1String(name), control->objectName());
        }
    }
    QVERIFY(captioned.size() > 30);
    for (const char* scale : Scales) {
        for (const auto& [window, control] : std::as_const(captioned)) {
            const QString row = QStringLiteral("%1/%2/%3").arg(QLatin1String(scale), window, control);
            m_rowsByKey[QStringLiteral("captionsWholeAtEveryScale@") + QLatin1String(scale)] << row;
            QTest::newRow(qPrintable(row)) << QString::fromLatin1(scale) << window << control;
        }
    }
}

// No caption is cut where its control's pixels end: no stroke of ink lies
// in the outermost device row or column of the place its text has (inside
// a label's border, right of an option's indicator, a button's face, a
// frame's title).
void GraphicsTest::captionsWholeAtEveryScale()
{
    QFETCH(QString, scale);
    QFETCH(QString, window);
    QFETCH(QString, control);
    const QString row = QStringLiteral("%1/%2/%3").arg(scale, window, control);
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != scale) {
        const QString result = delegateRow("captionsWholeAtEveryScale", scale, row);
        QVERIFY2(result.isEmpty(), qPrintable(result));
        return;
    }
    const double factor = scale.toDouble();
    ui::Form* owner = form(window);
    QVERIFY(owner);
    auto* widget = owner->findChild<QWidget*>(control);
    QVERIFY(widget);
    for (int shift = 0; shift < 4; ++shift) {
        QPoint windowAt;
        const QImage& image = composed(owner, shift, windowAt);
        QVERIFY(widget->isVisible());
        const QRect owned = devicePixels(widget, factor, windowAt);
        QRect box = owned;
        QColor back = roleColor(widget, QPalette::Window);
        QColor fore = roleColor(widget, QPalette::WindowText);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (isBordered(window, control)) {
                const int border = int(std::ceil(factor));
                box.adjust(border, border, -border, -border);
            }
            if (!label->autoFillBackground())
                back = roleColor(label->parentWidget(), QPalette::Window);
        } else if (auto* option = qobject_cast<QRadioButton*>(widget)) {
            QStyleOptionButton style;
            style.initFrom(option);
            const QRect indicator = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option);
            box.setLeft(devicePixels(option, indicator, factor, windowAt).right() + 1);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QStyleOptionButton style;
            style.initFrom(button);
            style.text = button->text();
            const QRect face = button->style()->subElementRect(QStyle::SE_PushButtonContents, &style, button);
            box &= devicePixels(button, face, factor, windowAt);
            back = roleColor(button, QPalette::Button);
            fore = roleColor(button, QPalette::ButtonText);
        } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            QStyleOptionGroupBox style;
            style.initFrom(frame);
            style.text = frame->title();
            style.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title =
                frame->style()->subControlRect(QStyle::CC_GroupBox, &style, QStyle::SC_GroupBoxLabel, frame);
            box &= devicePixels(frame, title.adjusted(-1, -1, 1, 1), factor, windowAt);
        }
        QVERIFY(!box.isEmpty());
        // A line under a transparent label may have the caption's colour.
        QList<QRect> strokes;
        for (ui::Graphic* graphic : owner->findChildren<ui::Graphic*>()) {
            for (const QRect& stroke : graphic->strokes())
                strokes << devicePixels(owner, stroke, factor, windowAt).adjusted(-1, -1, 1, 1);
        }
        for (Side side : {Top, Bottom, Left, Right}) {
            // A label's text that starts at its left edge may touch it there.
            auto* label = qobject_cast<QLabel*>(widget);
            if (side == Left && label && (label->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
                continue;
            const QList<QPoint> points = edge(box, side);
            const auto cut = std::find_if(points.begin(), points.end(), [&](QPoint p) {
                return isInk(image.pixelColor(p), back, fore)
                       && std::none_of(strokes.begin(), strokes.end(), [&](const QRect& r) { return r.contains(p); });
            });
            if (cut != points.end())
                QFAIL(qPrintable(
                    QStringLiteral(
                        "\"%1\" cut at its %2 edge (device box %3,%4 %5x%6), window moved by %7: %8 at (%9, %10)")
                        .arg(widget->property("text").toString() + widget->property("title").toString(),
                             QLatin1String(SideNames[side]))
                        .arg(box.x())
                        .arg(box.y())
                        .arg(box.width())
                        .arg(box.height())
                        .arg(shift)
                        .arg(image.pixelColor(*cut).name())
                        .arg(cut->x())
                        .arg(cut->y())));
        }
    }
}

QTEST_MAIN(GraphicsTest)
#include "tst_graphics.moc"
