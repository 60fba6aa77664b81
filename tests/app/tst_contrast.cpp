// Every window reads as designed under every desktop theme, measured from
// its rendered pixels: each text whose colour or background the design
// leaves to the system stands out from the face behind it (WCAG 2 contrast
// 4.5:1, disabled text 2:1), every option indicator and its mark 3:1, and
// the texts whose colours the design fixes keep them.
//
// A platform theme is chosen when the application starts, so each desktop
// runs as a process of its own, named by QUORIN_CONTRAST_DESKTOP: "plain"
// (no platform theme; also the dark palette a KDE colour scheme sets on the
// application), "adwaita" and "adwaita-dark" (the gtk3 platform theme).

#include "support/TestSupport.h"

#include "DarkDesktop.h"

#include "about/frmAbout.h"
#include "factor/frmPrimeFactorization.h"
#include "primecount/frmPrimeCount.h"
#include "primelist/frmPrimeList.h"
#include "ui/Form.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using testsupport::Program;

namespace {

double luminance(QColor c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of `area` have.
QColor dominant(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor(best);
}

// The pixel of `area` that stands out most from `face`: a glyph's core.
QColor farthest(const QImage& image, const QRect& area, QColor face)
{
    QColor best = face;
    double most = 1.0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel(image.pixel(x, y));
            const double ratio = contrast(pixel, face);
            if (ratio > most) {
                most = ratio;
                best = pixel;
            }
        }
    }
    return best;
}

// Texts whose fore and back colours the design both fixes: they keep them,
// whatever their ratio (navy on the design's grey is about 4:1).
struct Fixed {
    QColor fore;
    QColor back;
};

const QColor Grey(0x80, 0x80, 0x80);
const QColor Navy(0x00, 0x00, 0x80);
const QColor InactiveCaption(191, 205, 219);

const QHash<QString, Fixed>& fixedTexts()
{
    static const QHash<QString, Fixed> texts = {
        {"frmPrimeFactorization/lblTitle", {Navy, Grey}},
        {"frmPrimeFactorization/lblInput", {Navy, Grey}},
        {"frmPrimeList/Frame1", {Navy, Grey}},
        {"frmPrimeList/optDisFalse", {Navy, Grey}},
        {"frmPrimeList/optDisjoined", {Navy, Grey}},
        {"frmPrimeList/Option1", {Navy, Grey}},
        {"frmPrimeList/Option2", {Navy, Grey}},
        {"frmPrimeList/Option3", {Navy, Grey}},
        {"frmPrimeList/Label1", {Navy, Grey}},
        {"frmPrimeList/Label2", {Navy, Grey}},
        {"frmPrimeList/Label3", {Navy, Grey}},
        {"frmPrimeList/lblInput", {Navy, Grey}},
        {"frmPrimeList/lblPlus", {Navy, Grey}},
        {"frmPrimeList/lblArrow", {QColor(0x80, 0xFF, 0x80), Grey}},
        {"frmPrimeList/lblResult", {Qt::black, Qt::white}},
        {"frmPrimeList/lblCount", {Qt::black, Qt::white}},
        {"frmPrimeList/lblPair", {QColor(0x00, 0x00, 0x40), QColor(0xE0, 0xE0, 0xE0)}},
        {"frmPrimeList/lblLowerLimit", {Qt::black, QColor(0xC0, 0xC0, 0xC0)}},
        {"frmPrimeList/lblUpperLimit", {Qt::black, QColor(0xC0, 0xC0, 0xC0)}},
        {"frmPrimeCount/optDisjoined", {Navy, InactiveCaption}},
        {"frmPrimeCount/optPair", {Navy, InactiveCaption}},
        {"frmPrimeCount/Text1", {Qt::black, QColor(0xE0, 0xE0, 0xE0)}},
        {"frmPrimeCount/Text2", {Qt::black, QColor(0xE0, 0xE0, 0xE0)}},
        {"frmPrimeCount/Label1", {Navy, InactiveCaption}},
        {"frmPrimeCount/Label2", {Navy, InactiveCaption}},
        {"frmPrimeCount/Label3", {Navy, InactiveCaption}},
        {"frmPrimeCount/Label7", {Navy, InactiveCaption}},
        {"frmPrimeCount/Label9", {Navy, InactiveCaption}},
        {"frmPrimeCount/Label4", {QColor(255, 255, 220), InactiveCaption}},
        {"frmPrimeCount/Label8", {QColor(255, 255, 220), InactiveCaption}},
        {"frmPrimeCount/lblLEndpoint", {Qt::blue, InactiveCaption}},
        {"frmPrimeCount/lblUEndpoint", {Qt::blue, InactiveCaption}},
        {"frmPrimeCount/lblMessage", {Qt::blue, InactiveCaption}},
        {"frmPrimeCount/lblPrimeCount", {Qt::green, Qt::black}},
        {"frmPrimeCount/lblPair", {Qt::green, Qt::black}},
        {"frmAbout/lblTitle", {Navy, Grey}},
        {"frmAbout/lblVersion", {Navy, Grey}},
        {"frmAbout/lblFirstVersion", {Navy, Grey}},
        {"frmAbout/lblDescription", {Navy, Grey}},
        {"frmAbout/lblDisclaimer", {Navy, Grey}},
    };
    return texts;
}

// Where a control shows its text, in its own coordinates.
QRect textArea(QWidget* control)
{
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).adjusted(1, 1, -1, -1);
    }
    if (auto* option = qobject_cast<QRadioButton*>(control)) {
        QStyleOptionButton style;
        style.initFrom(option);
        return option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
    }
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return box->hasFrame() ? box->rect().adjusted(3, 3, -3, -3) : box->rect().adjusted(1, 1, -1, -1);
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return QRect(0, 0, frame->width(), frame->fontMetrics().height());
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->contentsRect();
    return control->rect();
}

QString shownText(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return box->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    return {};
}

QString describe(QColor c)
{
    return c.name();
}

// Whether a visible sibling stacked above covers `control` whole, as the
// list's entry covers the lower endpoint while it is open.
bool isCovered(QWidget* control)
{
    QWidget* parent = control->parentWidget();
    const QObjectList siblings = parent->children();
    for (qsizetype i = siblings.indexOf(control) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings.at(i));
        if (above && above->isVisible() && above->geometry().contains(control->geometry()))
            return true;
    }
    return false;
}

// Checks the selected text inside `area` of a box whose own face is `face`.
QString checkSelection(const QImage& image, const QRect& area, QColor face)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            if (contrast(QColor(pixel), face) > 1.2)
                ++counts[pixel];
        }
    }
    QRgb selection = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            selection = it.key();
        }
    }
    if (most == 0)
        return QStringLiteral("no selection shown");
    QRect selected;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) | 0xFF000000u) == selection)
                selected |= QRect(x, y, 1, 1);
        }
    }
    const QColor behind(selection);
    const QColor glyph = farthest(image, selected, behind);
    const double ratio = contrast(glyph, behind);
    if (ratio < 4.5)
        return QStringLiteral("selected text %1 on %2, contrast %3 < 4.5")
            .arg(describe(glyph), describe(behind))
            .arg(ratio, 0, 'f', 2);
    return {};
}

// The focus mark of `button` as the keyboard puts the focus there: the
// pixels that change when the focus comes, against the face they stand on.
QString checkFocusMark(QWidget* form, QAbstractButton* button)
{
    const QString name = form->objectName() + QLatin1Char('/') + button->objectName();
    // A key the user pressed in the window, which types nothing.
    QTest::keyClick(button, Qt::Key_Shift);
    button->clearFocus();
    QCoreApplication::processEvents();
    const QImage without = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    button->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage with = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (with.size() != without.size())
        return name + QStringLiteral(": focus changes the button's size");
    const QColor face = dominant(without, without.rect().adjusted(3, 3, -3, -3));
    QColor mark = face;
    int changed = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            ++changed;
            const QColor pixel(with.pixel(x, y));
            if (contrast(pixel, face) > contrast(mark, face))
                mark = pixel;
        }
    }
    if (changed == 0)
        return name + QStringLiteral(": no focus mark");
    const double ratio = contrast(mark, face);
    if (ratio < 3.0)
        return QStringLiteral("%1: focus mark %2 on %3, contrast %4 < 3")
            .arg(name, describe(mark), describe(face))
            .arg(ratio, 0, 'f', 2);
    return {};
}

// The focus marks of the button that has the focus and of every option
// button, the focus put back where it was.
QStringList checkFocusMarks(QWidget* form)
{
    QList<QAbstractButton*> buttons;
    QPointer<QWidget> focused = form->focusWidget();
    if (auto* button = qobject_cast<QAbstractButton*>(focused.data()))
        buttons << button;
    for (QRadioButton* option : form->findChildren<QRadioButton*>()) {
        if (option != focused && option->isVisibleTo(form))
            buttons << option;
    }
    QStringList faults;
    for (QAbstractButton* button : buttons) {
        if (button->isEnabled() && button->isVisible())
            if (const QString fault = checkFocusMark(form, button); !fault.isEmpty())
                faults << fault;
    }
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    return faults;
}

// Checks every visible text and option indicator of `form` as it is now.
QStringList checkForm(QWidget* form)
{
    QCoreApplication::processEvents();
    const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList faults;
    QList<QRadioButton*> options;
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(form) || control->objectName().isEmpty())
            continue;
        if (isCovered(control))
            continue;
        const QString text = shownText(control);
        if (auto* option = qobject_cast<QRadioButton*>(control))
            options << option;
        if (text.trimmed().isEmpty())
            continue;
        const QString name = form->objectName() + QLatin1Char('/') + control->objectName();
        const QRect area = textArea(control).translated(control->mapTo(form, QPoint(0, 0)));
        const QColor face = dominant(image, area);
        const QColor glyph = farthest(image, area, face);
        const double ratio = contrast(glyph, face);
        auto* box = qobject_cast<QLineEdit*>(control);
        if (box && box->hasSelectedText()) {
            // The selection: its text against the colour painted behind it.
            QString fault = checkSelection(image, area, face);
            if (!fault.isEmpty())
                faults << name + QStringLiteral(": ") + fault;
            if (face != fixedTexts().value(name, Fixed{{}, face}).back)
                faults << QStringLiteral("%1: face %2").arg(name, describe(face));
            continue;
        }
        const auto fixed = fixedTexts().constFind(name);
        if (fixed != fixedTexts().constEnd()) {
            if (face != fixed->back)
                faults << QStringLiteral("%1: face %2, designed %3").arg(name, describe(face), describe(fixed->back));
            // The glyphs' core shows the designed colour, or what smoothing
            // leaves of it at the size of the text.
            if (contrast(glyph, fixed->fore) > 1.5)
                faults << QStringLiteral("%1: text %2, designed %3").arg(name, describe(glyph), describe(fixed->fore));
            continue;
        }
        const double least = control->isEnabled() ? 4.5 : 2.0;
        if (ratio < least)
            faults << QStringLiteral("%1: text %2 on %3, contrast %4 < %5%6")
                          .arg(name, describe(glyph), describe(face))
                          .arg(ratio, 0, 'f', 2)
                          .arg(least)
                          .arg(control->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    }
    // An indicator stands out from the option's face, and the selected one's
    // mark from the indicator of one that is not selected.
    QColor markOff;
    QList<QPair<QString, QColor>> marks;
    for (QRadioButton* option : options) {
        QStyleOptionButton style;
        style.initFrom(option);
        const QRect indicator = option->style()
                                    ->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option)
                                    .translated(option->mapTo(form, QPoint(0, 0)));
        const QString name = form->objectName() + QLatin1Char('/') + option->objectName();
        const QColor face = dominant(image, option->rect().translated(option->mapTo(form, QPoint(0, 0))));
        const double ratio = contrast(farthest(image, indicator, face), face);
        if (ratio < 3.0)
            faults << QStringLiteral("%1: indicator contrast %2 < 3 on %3")
                          .arg(name)
                          .arg(ratio, 0, 'f', 2)
                          .arg(describe(face));
        const QColor centre(image.pixel(indicator.center()));
        if (option->isChecked())
            marks << qMakePair(name, centre);
        else
            markOff = centre;
    }
    for (const auto& [name, mark] : marks) {
        if (markOff.isValid() && contrast(mark, markOff) < 3.0)
            faults << QStringLiteral("%1: mark %2 against %3, contrast %4 < 3")
                          .arg(name, describe(mark), describe(markOff))
                          .arg(contrast(mark, markOff), 0, 'f', 2);
    }
    return faults;
}

QString desktop()
{
    const QString chosen = qEnvironmentVariable("QUORIN_CONTRAST_DESKTOP");
    return chosen.isEmpty() ? QStringLiteral("plain") : chosen;
}

enum class Window { Factorization, PrimeList, PrimeCount, About };
enum class State { Idle, Entering, Selected, Running, Done };

} // namespace

Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(State)

class ContrastTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void readableUnderEveryDesktop_data();
    void readableUnderEveryDesktop();

private:
    std::unique_ptr<Program> m_program;
};

void ContrastTest::initTestCase()
{
    // The desktop the process was started for is the one in force.
    const bool darkDesktop = desktop() == QLatin1String("adwaita-dark");
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (darkDesktop)
        QVERIFY2(QApplication::palette().color(QPalette::Window).lightness() < 128, "the desktop is not dark");
}

void ContrastTest::cleanup()
{
    m_program.reset();
    QApplication::setPalette(QPalette());
}

void ContrastTest::readableUnderEveryDesktop_data()
{
    QTest::addColumn<bool>("darkPalette");
    QTest::addColumn<Window>("window");
    QTest::addColumn<State>("state");
    const struct {
        const char* name;
        Window window;
        std::initializer_list<State> states;
    } windows[] = {
        {"factorization",
         Window::Factorization,
         {State::Idle, State::Entering, State::Selected, State::Running, State::Done}},
        {"prime list", Window::PrimeList, {State::Idle, State::Entering, State::Selected, State::Done}},
        {"prime count",
         Window::PrimeCount,
         {State::Idle, State::Entering, State::Selected, State::Running, State::Done}},
        {"about", Window::About, {State::Idle}},
    };
    const char* stateNames[] = {"idle", "entering", "selected", "running", "done"};
    QList<bool> palettes = {false};
    if (desktop() == QLatin1String("plain"))
        palettes << true;
    for (bool dark : palettes) {
        const QString setup = dark ? QStringLiteral("dark palette") : desktop();
        for (const auto& window : windows) {
            for (State state : window.states) {
                const QString name = setup + QLatin1Char('/') + QLatin1String(window.name) + QLatin1Char('/')
                                     + QLatin1String(stateNames[int(state)]);
                QTest::newRow(qPrintable(name)) << dark << window.window << state;
            }
        }
    }
}

void ContrastTest::readableUnderEveryDesktop()
{
    QFETCH(bool, darkPalette);
    QFETCH(Window, window);
    QFETCH(State, state);
    if (darkPalette)
        QApplication::setPalette(darkDesktopPalette());
    m_program = std::make_unique<Program>();
    MDIForm1& main = m_program->main();

    QStringList faults;
    bool checked = false;
    auto check = [&](QWidget* form) {
        faults << checkForm(form);
        faults << checkFocusMarks(form);
        checked = true;
    };

    switch (window) {
    case Window::Factorization: {
        frmPrimeFactorization* f = m_program->factorization();
        QTRY_VERIFY(f->Text1->hasFocus());
        if (state == State::Running) {
            // A prime: every divisor up to its root is tried, one per yield.
            QTest::keyClicks(f->Text1, QStringLiteral("99991"));
            testsupport::duringYield(20, [&] { check(f); });
            testsupport::click(f->cmdPerform);
            break;
        }
        if (state != State::Idle)
            QTest::keyClicks(f->Text1, QStringLiteral("223092870"));
        if (state == State::Selected)
            f->Text1->selectAll();
        if (state == State::Done)
            testsupport::click(f->cmdPerform);
        check(f);
        break;
    }
    case Window::PrimeList: {
        m_program->pressToolbarButton(ToolbarButton::List);
        frmPrimeList* w = main.primeList;
        QVERIFY(w);
        if (state != State::Idle) {
            testsupport::click(w->cmdClear);
            QTRY_VERIFY(w->txtEnter->hasFocus());
            QTest::keyClicks(w->txtEnter, QStringLiteral("1000"));
        }
        if (state == State::Selected)
            w->txtEnter->selectAll();
        if (state == State::Done) {
            testsupport::click(w->cmdClear);
            testsupport::click(w->cmdList);
        }
        check(w);
        break;
    }
    case Window::PrimeCount: {
        m_program->pressToolbarButton(ToolbarButton::Count);
        frmPrimeCount* w = main.primeCount;
        QVERIFY(w);
        QTRY_VERIFY(w->Text1->hasFocus());
        if (state != State::Idle) {
            QTest::keyClicks(w->Text1, QStringLiteral("1"));
            QTest::keyClicks(w->Text2, state == State::Running ? QStringLiteral("214749263") : QStringLiteral("1000"));
        }
        if (state == State::Selected)
            w->Text2->selectAll();
        if (state == State::Running) {
            testsupport::duringYield(50, [&] {
                check(w);
                w->cmdClear->click();
            });
            testsupport::click(w->cmdPerform);
            break;
        }
        if (state == State::Done)
            testsupport::click(w->cmdPerform);
        check(w);
        break;
    }
    case Window::About:
        m_program->pressToolbarButton(ToolbarButton::About);
        QVERIFY(main.about);
        check(main.about);
        break;
    }
    QVERIFY(checked);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"
