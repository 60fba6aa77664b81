#include "ui/Label.h"

#include "AccessibleUpdates.h"
#include "CopyMenu.h"
#include "SunkenBorder.h"
#include "ui/Design.h"

#include <QCoreApplication>
#include <QHelpEvent>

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
    : QLabel(parent)
    , m_told(std::make_unique<PacedText>(this))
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
    if (std::exchange(m_copyable, true))
        return;
    // Copied without a selection: the whole caption, also one not yet shown.
    new CopyMenu(this, [this] { return caption(); });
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
    if (m_border)
        paintSunkenBorder(*this);
}

void Label::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    emit mouseMoved();
}

} // namespace ui
