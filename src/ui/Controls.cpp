#include "ui/Controls.h"

#include "AccessibleUpdates.h"
#include "ui/Keys.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>
#include <QStylePainter>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// Posted to a label whose caption changed, once until it is shown; the
// toolkit drops it with a label destroyed first.
QEvent::Type captionChanged()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

void flushCaptions()
{
    QCoreApplication::sendPostedEvents(nullptr, captionChanged());
}

Label::Label(QWidget* parent)
    : QLabel(parent),
      m_told(std::make_unique<PacedText>(this))
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true); // MouseMove comes without a button held
}

Label::~Label() = default;

QString Label::readable(const QString& caption)
{
    // "&Enter" reads "Enter", "&&" one ampersand.
    QString shown = caption;
    if (shown.contains(QLatin1Char('&'))) {
        QString plain;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown.at(i) == QLatin1Char('&') && i + 1 < shown.size())
                ++i;
            plain += shown.at(i);
        }
        shown = plain;
    }
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

QString Label::shownText() const
{
    return readable(text());
}

QString Label::caption() const
{
    return m_captionIsNumber ? QString::number(m_number) : m_caption;
}

void Label::setCaption(const QString& caption)
{
    m_caption = caption;
    m_captionIsNumber = false;
    if (!m_queued)
        queue();
}

void Label::queue()
{
    m_queued = true;
    QCoreApplication::postEvent(this, new QEvent(captionChanged()));
}

void Label::flushCaption()
{
    // The event still posted finds nothing left to show.
    showCaption();
}

void Label::showCaption()
{
    m_queued = false;
    const QString current = caption();
    if (text() != current) {
        setText(current);
        m_told->shown(shownText(), isVisible());
        // The toolkit marks and grabs a label's access key only with a buddy;
        // the window decides where the focus goes, so the label is its own.
        if (current.contains(QLatin1Char('&')) && !buddy())
            setBuddy(this);
    }
}

bool Label::event(QEvent* event)
{
    if (event->type() == captionChanged()) {
        if (m_queued)
            showCaption();
        return true;
    }
    if (event->type() == QEvent::Shortcut) {
        if (accessKey)
            accessKey();
        return true;
    }
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        showDesignToolTip(this, static_cast<QHelpEvent*>(event)->globalPos(), toolTip());
        return true;
    }
    return QLabel::event(event);
}

void Label::setCopyable()
{
    m_copyable = true;
    setCursor(Qt::IBeamCursor);
}

void Label::enterEvent(QEnterEvent* event)
{
    if (m_copyable) {
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFocusPolicy(Qt::NoFocus);
    }
    QLabel::enterEvent(event);
}

void Label::leaveEvent(QEvent* event)
{
    // A selection stays, for the context menu that took the mouse away.
    if (m_copyable && !hasSelectedText())
        setTextInteractionFlags(Qt::NoTextInteraction);
    QLabel::leaveEvent(event);
}

void Label::setBorder(bool border)
{
    m_border = border;
    // The border takes the place of a one-pixel frame: the text keeps its
    // place, and its indent from a side it is aligned to.
    const int width = border ? 1 : 0;
    setContentsMargins(width, width, width, width);
    setIndent(border ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : -1);
    update();
}

void Label::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!m_border)
        return;
    // A frame drawn in logical pixels may fall outside the device pixels
    // the toolkit gives the label (each edge of its place rounded to the
    // nearest one) at a fractional scale: draw on those pixels themselves.
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    const QPointF from = toDevice.map(QPointF(0, 0));
    const QPointF to = toDevice.map(QPointF(width(), height()));
    const QRect owned(QPoint(qRound(from.x()), qRound(from.y())), QPoint(qRound(to.x()) - 1, qRound(to.y()) - 1));
    const int line = std::max(1, qRound(toDevice.m11()));
    if (owned.width() < 2 * line || owned.height() < 2 * line)
        return;
    painter.setWorldTransform(toDevice.inverted());
    // Sunken: dark along the top and left, light along the bottom and right,
    // the light edges taking the two corners they share with the dark ones.
    const QColor dark = palette().dark().color();
    const QColor light = palette().light().color();
    painter.fillRect(QRect(owned.left(), owned.top(), owned.width() - line, line), dark);
    painter.fillRect(QRect(owned.left(), owned.top(), line, owned.height() - line), dark);
    painter.fillRect(QRect(owned.left(), owned.bottom() - line + 1, owned.width(), line), light);
    painter.fillRect(QRect(owned.right() - line + 1, owned.top(), line, owned.height()), light);
}

QString Label::copyText() const
{
    QString text = hasSelectedText() ? selectedText() : caption();
#ifndef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

void Label::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_copyable) {
        QLabel::contextMenuEvent(event);
        return;
    }
    // Not exec(): no nested event loop inside a window's event.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(tr("&Copy"));
    copy->setObjectName(QStringLiteral("copyAction"));
    copy->setEnabled(!caption().isEmpty());
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(copyText()); });
    menu->popup(event->globalPos());
    event->accept();
}

void Label::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    emit mouseMoved();
}

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent)
{
    // Every typed character must pass KeyPress; an input method would bypass it.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(this, &QLineEdit::textChanged, this, &TextBox::changed);
}

std::optional<qint16> TextBox::characterCode(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const int key = event.key();
    // From the key, not the text: test events carry "c" for Ctrl+C, X "\x03".
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return qint16(key - Qt::Key_A + 1);
    switch (key) {
    case Qt::Key_Backspace: return KeyBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyEnter;
    case Qt::Key_Escape: return qint16(27);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return std::nullopt;
    default: break;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.front();
    if (first.isPrint() || first.unicode() < 0x20)
        return qint16(first.unicode());
    return std::nullopt;
}

void TextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Reached from the keyboard, the box keeps its text as it stands and
    // typing adds to it; the toolkit would select it all.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        deselect();
        end(false);
    }
}

void TextBox::setMaximumLength(int length)
{
    // The toolkit re-sets the text on every call, which moves the cursor.
    if (maxLength() != length)
        setMaxLength(length);
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    const std::optional<qint16> code = characterCode(*event);
    if (code && keyPress) {
        qint16 keyAscii = *code;
        QPointer<TextBox> self(this);
        keyPress(keyAscii);
        // A handler may have closed the window; a discarded key types nothing.
        if (!self || keyAscii == 0 || !isVisible()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The toolkit's menu names a key beside each item; the key filter turns
    // all of them away here (each types a control character), so the menu
    // promises none.
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (const qsizetype tab = action->text().indexOf(u'\t'); tab >= 0)
            action->setText(action->text().left(tab));
        action->setShortcut({});
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

CommandButton::CommandButton(QWidget* parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
}

bool CommandButton::event(QEvent* event)
{
    // The toolkit answers an access key with a click shown for a tenth of
    // a second and made only then: keys typed meanwhile would land before
    // the handler moved the focus. The key presses the button at once, as a
    // click does, focus first.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()
        && static_cast<QShortcutEvent*>(event)->key() == shortcut()) {
        if (isEnabled()) {
            if (focusPolicy() & Qt::ClickFocus)
                setFocus(Qt::ShortcutFocusReason);
            click();
        }
        return true;
    }
    return QPushButton::event(event);
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    if (!pressOnEnter(*this, *event))
        QPushButton::keyPressEvent(event);
}

void CommandButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect mark = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    painter.drawRect(mark.adjusted(0, 0, -1, -1));
}

OptionButton::OptionButton(QWidget* parent)
    : QRadioButton(parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        updateTabStops();
        if (checked && m_holdSelected)
            m_selectedHeld = true;
        else if (checked)
            emit selected();
    });
}

QList<OptionButton*> OptionButton::groupButtons()
{
    QList<OptionButton*> buttons;
    for (QAbstractButton* button : group() ? group()->buttons() : QList<QAbstractButton*>{this}) {
        if (auto* option = qobject_cast<OptionButton*>(button))
            buttons.append(option);
    }
    return buttons;
}

void OptionButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    // The toolkit selects the next button before it moves the focus there.
    // Its Click runs once the focus has arrived, so that where the Click
    // puts the focus stands, as after a mouse click.
    const QList<OptionButton*> buttons = groupButtons();
    for (OptionButton* button : buttons)
        button->m_holdSelected = true;
    QRadioButton::keyPressEvent(event);
    OptionButton* chosen = nullptr;
    for (OptionButton* button : buttons) {
        button->m_holdSelected = false;
        if (std::exchange(button->m_selectedHeld, false))
            chosen = button;
    }
    if (chosen)
        emit chosen->selected();
}

void OptionButton::focusInEvent(QFocusEvent* event)
{
    // The toolkit makes the button last focused the group's tab stop.
    QRadioButton::focusInEvent(event);
    updateTabStops();
}

void OptionButton::updateTabStops()
{
    const QList<QAbstractButton*> buttons = group() ? group()->buttons() : QList<QAbstractButton*>{this};
    const bool anySelected = std::any_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isChecked(); });
    for (QAbstractButton* button : buttons) {
        const bool stop = !anySelected || button->isChecked();
        button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void OptionButton::paintEvent(QPaintEvent* event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    const QRect contents = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    // The caption's room: its advance or its ink, whichever is wider, and a
    // pixel for the soft edge of its glyphs.
    const QFontMetricsF metrics(font());
    const QString caption = option.text;
    const double needed = std::max(metrics.horizontalAdvance(caption), metrics.boundingRect(caption).right());
    const int shortfall = contents.left() + int(std::ceil(needed)) + 1 - width();
    // A design narrower than the toolkit's indicator and spacing expect
    // would cut the caption: it moves closer to the indicator instead, as
    // far as a gap of three pixels.
    const int shift = std::min(shortfall, contents.left() - indicator.right() - 4);
    if (shift <= 0) {
        QRadioButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton button = option;
    button.text.clear();
    painter.drawControl(QStyle::CE_RadioButton, button);
    QStyleOptionButton label = option;
    label.rect = contents.adjusted(-shift, 0, 0, 0);
    painter.drawControl(QStyle::CE_RadioButtonLabel, label);
}

qint16 OptionButton::value() const
{
    return isChecked() ? qint16(-1) : qint16(0);
}

void OptionButton::setValue(qint16 value)
{
    setChecked(value != 0);
}

Frame::Frame(QWidget* parent)
    : QGroupBox(parent)
{
}

namespace {

// Paints every graphic of one container, in the order they were placed,
// before the container's own painting and after its background.
class GraphicsPainter : public QObject {
public:
    explicit GraphicsPainter(QWidget* container)
        : QObject(container)
    {
        setObjectName(QStringLiteral("graphicsPainter"));
        container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        QPainter painter(static_cast<QWidget*>(watched));
        for (const Graphic* graphic : watched->findChildren<Graphic*>(QString(), Qt::FindDirectChildrenOnly)) {
            for (const QRect& stroke : graphic->strokes())
                painter.fillRect(stroke, graphic->color());
        }
        return false;
    }
};

} // namespace

Graphic::Graphic(QWidget* container, quint32 color)
    : QObject(container)
    , m_color(designColor(color))
{
    if (!container->findChild<GraphicsPainter*>(QStringLiteral("graphicsPainter"), Qt::FindDirectChildrenOnly))
        new GraphicsPainter(container);
    container->update();
}

Line::Line(QWidget* container, QPoint fromTwips, QPoint toTwips, quint32 color)
    : Graphic(container, color)
{
    const QPoint from(twips(fromTwips.x()), twips(fromTwips.y()));
    const QPoint to(twips(toTwips.x()), twips(toTwips.y()));
    m_strokes = {QRect(from, to).normalized()};
}

Shape::Shape(QWidget* container, const Twips& rect, quint32 borderColor)
    : Graphic(container, borderColor)
{
    const QRect box = toPixels(rect);
    m_strokes = {QRect(box.left(), box.top(), box.width(), 1), QRect(box.left(), box.bottom(), box.width(), 1),
                 QRect(box.left(), box.top(), 1, box.height()), QRect(box.right(), box.top(), 1, box.height())};
}

namespace {

// An option's indicator stands out from the face around it (3:1): by its
// white disc where the face is dark enough, else by a ring dark enough. The
// style draws the ring a third darker than the Window role.
void setIndicatorRing(QWidget* option, QColor face)
{
    // Above 3:1 by a margin: the disc has solid pixels, the ring is one
    // smoothed pixel wide.
    constexpr double DiscLeast = 3.5;
    constexpr double RingLeast = 4.5;
    QColor ring = face;
    if (contrastRatio(option->palette().color(QPalette::Base), face) < DiscLeast) {
        QColor dark = face.darker(150);
        while (contrastRatio(dark, face) < RingLeast && dark.value() > 0)
            dark = dark.darker(110);
        ring = QColor::fromHsv(dark.hsvHue(), dark.hsvSaturation(), std::min(255, dark.value() * 3 / 2));
    }
    QPalette palette = option->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Window, ring);
    option->setPalette(palette);
}

} // namespace

void applyLook(QWidget* control, const Look& look)
{
    if (look.font)
        control->setFont(toQFont(*look.font));
    int backRole = QPalette::Window;
    int foreRole = QPalette::WindowText;
    bool fillBackground = true;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setAlignment(look.align | Qt::AlignTop);
        label->setWordWrap(look.wordWrap);
        if (auto* ours = qobject_cast<Label*>(label); ours && look.border)
            ours->setBorder(true);
        else if (look.border)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (auto* ours = qobject_cast<Label*>(label); ours && look.copyable)
            ours->setCopyable();
        fillBackground = !look.transparent;
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->setAlignment(look.align | Qt::AlignVCenter);
        box->setFrame(look.border);
        backRole = QPalette::Base;
        foreRole = QPalette::Text;
        fillBackground = false;
    } else if (qobject_cast<QPushButton*>(control)) {
        backRole = QPalette::Button;
        foreRole = QPalette::ButtonText;
        fillBackground = false;
    } else if (qobject_cast<QRadioButton*>(control)) {
        // The style draws the indicator's ring from the Window role: the
        // face is filled from Button, so that the ring may differ from it.
        backRole = QPalette::Button;
    }
    control->setBackgroundRole(QPalette::ColorRole(backRole));
    control->setForegroundRole(QPalette::ColorRole(foreRole));
    if (look.back) {
        setRoleColor(control, backRole, *look.back);
        control->setAutoFillBackground(fillBackground);
    }
    if (look.fore)
        setRoleColor(control, foreRole, *look.fore);
    if (qobject_cast<QRadioButton*>(control) && look.back)
        setIndicatorRing(control, designColor(*look.back));
}

Shape* placeShape(QWidget* parent, const char* name, const Twips& rect, quint32 borderColor)
{
    auto* shape = new Shape(parent, rect, borderColor);
    shape->setObjectName(QString::fromLatin1(name));
    return shape;
}

void joinContainerGroup(OptionButton* button)
{
    // The toolkit's own exclusivity takes in the buttons of nested frames
    // too, so that choosing a window's option would clear a frame's: each
    // container gets a group of its own.
    QWidget* container = button->parentWidget();
    auto* group = container->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (!group)
        group = new QButtonGroup(container);
    group->addButton(button);
}

Line* placeLine(QWidget* parent, const char* name, QPoint fromTwips, QPoint toTwips, quint32 color)
{
    auto* line = new Line(parent, fromTwips, toTwips, color);
    line->setObjectName(QString::fromLatin1(name));
    return line;
}

} // namespace ui
