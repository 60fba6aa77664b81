// Lines and rectangles of the composed windows, as the window shows them at
// every display scale: each stroke in its colour at its place, under the
// opaque labels that overlap it. The scale is fixed when the application
// starts, so each scale runs in a child process of this test.

#include "support/TestSupport.h"

#include "factor/frmPrimeFactorization.h"
#include "primecount/frmPrimeCount.h"
#include "primelist/frmPrimeList.h"
#include "ui/Form.h"

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QProcess>
#include <QScreen>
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
                const int along = alongAt + int(std::floor((horizontal ? inWindow.x() : inWindow.y()) * scale + scale / 2));
                const int from = acrossAt + int(std::floor((horizontal ? inWindow.y() : inWindow.x()) * scale)) - 1;
                const int to = acrossAt + int(std::ceil(((horizontal ? inWindow.y() : inWindow.x()) + 1) * scale));
                const QRect across = horizontal ? QRect(QPoint(along, from), QPoint(along, to))
                                                : QRect(QPoint(from, along), QPoint(to, along));
                const QList<QWidget*> covering = opaqueControlsAt(form, at);
                const QString where = QStringLiteral("%1 at (%2, %3), scale %4")
                                          .arg(graphic->objectName()).arg(at.x()).arg(at.y()).arg(scale);
                if (covering.isEmpty()) {
                    QVERIFY2(shows(image, across, graphic->color()), qPrintable(where + QStringLiteral(" is not shown")));
                    continue;
                }
                // Well inside an opaque label the stroke must not show through.
                auto* label = qobject_cast<QLabel*>(covering.first());
                if (!label || !label->autoFillBackground() || label->palette().color(QPalette::Window) == graphic->color())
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

} // namespace

class GraphicsTest : public QObject {
    Q_OBJECT
private slots:
    void linesAndShapesAtEveryScale_data();
    void linesAndShapesAtEveryScale();
};

void GraphicsTest::linesAndShapesAtEveryScale_data()
{
    QTest::addColumn<QString>("scale");
    for (const char* scale : {"1", "1.25", "1.5", "1.75", "2"})
        QTest::newRow(scale) << QString::fromLatin1(scale);
}

void GraphicsTest::linesAndShapesAtEveryScale()
{
    QFETCH(QString, scale);
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != scale) {
        // A screen large enough for every window at twice the size.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile screens(folder.filePath(QStringLiteral("screens.json")));
        QVERIFY(screens.open(QIODevice::WriteOnly));
        screens.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 2400, "height": 1800,)"
                      R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens.fileName());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("linesAndShapesAtEveryScale:") + scale});
        QVERIFY(child.waitForFinished(120000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
        return;
    }

    Program program;
    MDIForm1& main = program.main();
    QVERIFY(main.screen()->geometry().width() * scale.toDouble() >= 1200);
    QCOMPARE(main.devicePixelRatioF(), scale.toDouble());
    // One window at a time, in front, as the screen composes it, at four
    // places a pixel apart: where a stroke falls between device pixels
    // depends on its place on the screen.
    for (int button : {1, 2, 3}) {
        program.pressToolbarButton(button);
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        ui::Form* form = button == 1 ? static_cast<ui::Form*>(main.factorization)
                       : button == 2 ? static_cast<ui::Form*>(main.primeList)
                                     : static_cast<ui::Form*>(main.primeCount);
        QVERIFY(form && form->isVisible());
        const QPoint place = form->outerWindow()->pos();
        for (int shift = 0; shift < 4; ++shift) {
            form->outerWindow()->move(place + QPoint(shift, shift));
            main.repaint();
            testsupport::settle();
            // The screen as composed from the windows' own pixels; it places
            // each window at its position taken as device pixels.
            const QImage image = main.screen()->grabWindow(0).toImage();
            checkGraphics(form, image, scale.toDouble(), form->mapTo(&main, QPoint(0, 0)), main.windowHandle()->position());
            if (QTest::currentTestFailed())
                return;
        }
    }
}

QTEST_MAIN(GraphicsTest)
#include "tst_graphics.moc"
