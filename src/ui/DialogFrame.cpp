/*
 * Wraps a form in a frameless window that paints its own background and title, and hands the
 * decision to close to a callback. The constructor sizes the window round the form once; the
 * painting, the title drag and the close box then work from the same few measures. A click on the
 * close box and the window's close event both end in that callback, which decides what becomes of
 * the window.
 */
#include "DialogFrame.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <utility>

namespace ui {

namespace {

// The measures of the frames Qt draws round the program's other windows
// there, so that the dialog looks one of them.
constexpr int TitleHeight = 30;
constexpr int Border = 3;
constexpr int BoxSize = 18;
constexpr int BoxRightMargin = 8;
constexpr int TitlePixels = 14;

} // namespace

DialogFrame::DialogFrame(QWidget* form, std::function<void()> closeRequested)
    : m_closeRequested(std::move(closeRequested))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(form->windowTitle());
    setWindowIcon(form->windowIcon());
    // Reparenting hides a widget, so the form has to be shown again below; it then appears
    // together with the frame.
    form->setParent(this);
    form->move(margins().left(), margins().top());
    form->show();
    // Fixed from the form's size at this moment: a form of 200 by 100 pixels gives a frame of 206
    // by 133.
    setFixedSize(form->width() + margins().left() + margins().right(),
                 form->height() + margins().top() + margins().bottom());
    auto* closeBox = new CloseBox(this);
    closeBox->setObjectName(QStringLiteral("closeBox"));
    closeBox->setAccessibleName(QStringLiteral("Close"));
    closeBox->setGeometry(width() - BoxRightMargin - BoxSize, (TitleHeight - BoxSize) / 2, BoxSize, BoxSize);
    connect(closeBox, &QAbstractButton::clicked, this, [this] { m_closeRequested(); });
}

QMargins DialogFrame::margins()
{
    return QMargins(Border, TitleHeight, Border, Border);
}

bool DialogFrame::event(QEvent* event)
{
    // The title is drawn dim while the window is inactive.
    const QEvent::Type type = event->type();
    // Repainting the frame repaints the close box with it, whose cross follows the same active
    // state.
    if (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate || type == QEvent::WindowTitleChange)
        update();
    return QWidget::event(event);
}

void DialogFrame::closeEvent(QCloseEvent* event)
{
    // Ignoring the event leaves the window as it is, for the callback to deal with.
    event->ignore();
    m_closeRequested();
}

void DialogFrame::mousePressEvent(QMouseEvent* event)
{
    // The compositor moves the window: a client cannot place itself there.
    if (event->button() == Qt::LeftButton && event->position().y() < TitleHeight && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DialogFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QFont font = painter.font();
    font.setPixelSize(TitlePixels);
    painter.setFont(font);
    painter.setPen(palette().color(isActiveWindow() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // The close box's room, 26 pixels, is kept free on both sides, so that the title stays centred
    // in the window.
    const QRect title(BoxSize + BoxRightMargin, 0, width() - 2 * (BoxSize + BoxRightMargin), TitleHeight);
    painter.drawText(title, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(windowTitle(), Qt::ElideRight, title.width()));
}

CloseBox::CloseBox(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QSize CloseBox::sizeHint() const
{
    return QSize(BoxSize, BoxSize);
}

void CloseBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QWidget* frame = window();
    QPen pen(palette().color(frame->isActiveWindow() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    pen.setWidth(2);
    painter.setPen(pen);
    // With a height of 18 the cross spans about 7.8 pixels.
    const qreal cross = height() / 2.3;
    QRectF box(0, 0, cross, cross);
    box.moveCenter(QRectF(rect()).center());
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.topRight());
}

} // namespace ui
