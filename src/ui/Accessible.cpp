#include "ui/Accessible.h"

#include "DialogFrame.h"
#include "ui/Announcer.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/QtReliance.h"
#include "ui/WindowSystem.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QTextLayout>

#include <memory>

namespace ui {

namespace {

// Qt 6.4's AT-SPI bridge passes on the rectangles of the accessible views
// as they are, in device-independent pixels, while a screen reader or a
// magnifier works in the screen's pixels: at a display scale of 1.5 its
// highlight would land two thirds of the way to the control. So every view
// here reports its rectangle in screen pixels, as Qt places the window on
// the screen (origin and size scaled, each rounded). A Wayland client has
// no screen coordinates to report.
QRect inScreenPixels(const QRect& rect, const QWidget* widget)
{
    if (!qtReliance::bridgePassesUnscaledRects || rect.isEmpty() || onWayland())
        return rect;
    const QScreen* screen = widget->window()->screen();
    const qreal factor = screen ? screen->devicePixelRatio() : 1.0;
    if (factor == 1.0)
        return rect;
    const QPoint origin = screen->geometry().topLeft();
    return QRect(origin + (QPointF(rect.topLeft() - origin) * factor).toPoint(),
                 (QSizeF(rect.size()) * factor).toSize());
}

// A point in screen pixels back in the toolkit's device-independent ones.
QPoint fromScreenPixels(const QPoint& point, const QWidget* widget)
{
    if (!qtReliance::bridgePassesUnscaledRects || onWayland())
        return point;
    const QScreen* screen = widget->window()->screen();
    const qreal factor = screen ? screen->devicePixelRatio() : 1.0;
    if (factor == 1.0)
        return point;
    const QPoint origin = screen->geometry().topLeft();
    return origin + (QPointF(point - origin) / factor).toPoint();
}

// Which child is at a point given in screen pixels, as the children report
// theirs; the later of overlapping children is drawn over the earlier.
QAccessibleInterface* childAtScreenPoint(const QAccessibleInterface* parent, int x, int y)
{
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* child = parent->child(i);
        if (child && child->isValid() && child->rect().contains(x, y))
            return child;
    }
    return nullptr;
}

// Set while the toolkit's own view of a widget is being made, which the
// factory then leaves to the toolkit.
bool askingToolkit = false;

// An entry's text as the toolkit offers it, with two mends: its character
// rectangles in screen pixels, like every rectangle here, and its text as
// one run of attributes. Qt 6.4's line edit reports a run from an offset to
// itself, which Orca joins up to the character before, so it reads "123456"
// as "12345".
class ScreenPixelsText : public QAccessibleTextInterface {
public:
    ScreenPixelsText(QWidget* widget, QAccessibleTextInterface* toolkit)
        : m_widget(widget)
        , m_toolkit(toolkit)
    {
    }

    void selection(int index, int* start, int* end) const override { m_toolkit->selection(index, start, end); }
    int selectionCount() const override { return m_toolkit->selectionCount(); }
    void addSelection(int start, int end) override { m_toolkit->addSelection(start, end); }
    void removeSelection(int index) override { m_toolkit->removeSelection(index); }
    void setSelection(int index, int start, int end) override { m_toolkit->setSelection(index, start, end); }
    int cursorPosition() const override { return m_toolkit->cursorPosition(); }
    void setCursorPosition(int position) override { m_toolkit->setCursorPosition(position); }
    QString text(int start, int end) const override { return m_toolkit->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return m_toolkit->textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return m_toolkit->textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return m_toolkit->textAtOffset(offset, type, start, end);
    }
    int characterCount() const override { return m_toolkit->characterCount(); }
    QRect characterRect(int offset) const override
    {
        return m_widget ? inScreenPixels(m_toolkit->characterRect(offset), m_widget) : QRect();
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return m_widget ? m_toolkit->offsetAtPoint(fromScreenPixels(point, m_widget)) : -1;
    }
    void scrollToSubstring(int start, int end) override { m_toolkit->scrollToSubstring(start, end); }
    QString attributes(int offset, int* start, int* end) const override
    {
        if constexpr (!qtReliance::lineEditRunsAreEmpty)
            return m_toolkit->attributes(offset, start, end);
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QPointer<QWidget> m_widget;
    QAccessibleTextInterface* m_toolkit;
};

// The toolkit's own view of a widget (a button's actions, an entry's
// editable text), with its rectangle in screen pixels.
class ScreenPixelsAccessible : public QAccessibleInterface {
public:
    ScreenPixelsAccessible(QWidget* widget, QAccessibleInterface* toolkit)
        : m_widget(widget)
        , m_toolkit(toolkit)
        , m_toolkitId(QAccessible::uniqueId(toolkit))
    {
    }

    ~ScreenPixelsAccessible() override
    {
        // The toolkit's view is in its cache too, under an id of its own;
        // at the program's end the cache deletes every view itself.
        if (!QCoreApplication::closingDown() && QAccessible::accessibleInterface(m_toolkitId) == m_toolkit)
            QAccessible::deleteAccessibleInterface(m_toolkitId);
    }

    bool isValid() const override { return m_toolkit->isValid(); }
    QObject* object() const override { return m_toolkit->object(); }
    QWindow* window() const override { return m_toolkit->window(); }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        // A frame's title names the group, which a screen reader announces
        // as the options' container; the toolkit also makes it the label of
        // each option in it, and the title is heard twice.
        auto related = m_toolkit->relations(match);
        related.removeIf([this](const auto& relation) {
            const bool frameAndOption =
                (relation.second & (QAccessible::Label | QAccessible::Labelled)) && relation.first
                && (qobject_cast<QGroupBox*>(relation.first->object()) || qobject_cast<QGroupBox*>(m_widget.data()));
            return frameAndOption;
        });
        return related;
    }
    QAccessibleInterface* focusChild() const override { return m_toolkit->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return childAtScreenPoint(this, x, y); }
    QAccessibleInterface* parent() const override { return m_toolkit->parent(); }
    QAccessibleInterface* child(int index) const override { return m_toolkit->child(index); }
    int childCount() const override { return m_toolkit->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return m_toolkit->indexOfChild(child); }
    QString text(QAccessible::Text kind) const override { return m_toolkit->text(kind); }
    void setText(QAccessible::Text kind, const QString& text) override { m_toolkit->setText(kind, text); }
    QRect rect() const override { return m_widget ? inScreenPixels(m_toolkit->rect(), m_widget) : QRect(); }
    QAccessible::Role role() const override
    {
        // The main window's workspace, behind its child windows, is its
        // client area; as the toolkit's layered pane a screen reader
        // announces it, without a name, whenever the focus enters it.
        if (m_toolkit->role() == QAccessible::LayeredPane && qobject_cast<QMdiArea*>(m_widget.data()))
            return QAccessible::Client;
        return m_toolkit->role();
    }
    QAccessible::State state() const override { return m_toolkit->state(); }
    QColor foregroundColor() const override { return m_toolkit->foregroundColor(); }
    QColor backgroundColor() const override { return m_toolkit->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            if (!m_text) {
                auto* toolkitText = static_cast<QAccessibleTextInterface*>(m_toolkit->interface_cast(type));
                if (!toolkitText)
                    return nullptr;
                m_text = std::make_unique<ScreenPixelsText>(m_widget, toolkitText);
            }
            return m_text.get();
        }
        return m_toolkit->interface_cast(type);
    }
    void virtual_hook(int id, void* data) override { m_toolkit->virtual_hook(id, data); }

private:
    QPointer<QWidget> m_widget;
    QAccessibleInterface* m_toolkit;
    QAccessible::Id m_toolkitId;
    std::unique_ptr<ScreenPixelsText> m_text;
};

class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(Label* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QRect rect() const override { return inScreenPixels(QAccessibleWidget::rect(), widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? shown() : name;
        }
        return QAccessibleWidget::text(kind);
    }

    // The text interface: the caption as shown, read-only, no selection.
    QString text(int startOffset, int endOffset) const override
    {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    // Where each character stands, for a screen reader's review of the
    // screen and a magnifier following it: laid out as the label draws
    // its text, in its font, alignment and wrapping.
    QRect characterRect(int offset) const override
    {
        const QTextLayout& layout = laidOut();
        if (offset < 0 || offset >= layout.text().size())
            return {};
        const QTextLine line = layout.lineForTextPosition(offset);
        if (!line.isValid())
            return {};
        const qreal left = line.cursorToX(offset);
        const qreal right = line.cursorToX(offset + 1);
        const QRectF box(std::min(left, right), line.y(), std::abs(right - left), line.height());
        const QRect local = box.translated(m_layoutOrigin).toAlignedRect();
        return inScreenPixels(QRect(widget()->mapToGlobal(local.topLeft()), local.size()), widget());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QTextLayout& layout = laidOut();
        const QPointF local = QPointF(widget()->mapFromGlobal(fromScreenPixels(point, widget()))) - m_layoutOrigin;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (local.y() >= line.y() && local.y() < line.y() + line.height() && local.x() >= line.x()
                && local.x() < line.x() + line.width())
                return std::min(line.xToCursor(local.x(), QTextLine::CursorOnCharacter),
                                line.textStart() + line.textLength() - 1);
        }
        return -1;
    }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        Q_UNUSED(offset);
        return {};
    }

private:
    QString shown() const { return static_cast<const Label*>(widget())->shownText(); }

    // The text laid out in the label's contents, kept until it changes.
    const QTextLayout& laidOut() const
    {
        const auto* label = static_cast<const QLabel*>(widget());
        QString text = shown();
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        const QRect contents = label->contentsRect();
        if (m_layout && m_layout->text() == text && m_layoutSize == contents.size()
            && m_layout->font() == label->font())
            return *m_layout;
        m_layoutSize = contents.size();
        m_layout = std::make_unique<QTextLayout>(text, label->font());
        QTextOption option(label->alignment() & Qt::AlignHorizontal_Mask);
        option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
        m_layout->setTextOption(option);
        qreal height = 0;
        m_layout->beginLayout();
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            line.setLineWidth(contents.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        m_layout->endLayout();
        qreal top = contents.top();
        if (label->alignment() & Qt::AlignVCenter)
            top += (contents.height() - height) / 2;
        else if (label->alignment() & Qt::AlignBottom)
            top += contents.height() - height;
        m_layoutOrigin = QPointF(contents.left(), top);
        return *m_layout;
    }

    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable QSize m_layoutSize;
    mutable QPointF m_layoutOrigin;
};

// A window of its own is a dialog to a screen reader, and so is the frame
// the program draws round one; inside a frame a form is its client area.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* form)
        : QAccessibleWidget(form)
    {
    }

    QAccessible::Role role() const override { return widget()->isWindow() ? QAccessible::Dialog : QAccessible::Client; }
    QRect rect() const override { return inScreenPixels(QAccessibleWidget::rect(), widget()); }
    QAccessibleInterface* childAt(int x, int y) const override { return childAtScreenPoint(this, x, y); }
};

// A window's announcement: a notification, named by what it says.
class NoticeAccessible : public QAccessibleObject {
public:
    explicit NoticeAccessible(Notice* notice)
        : QAccessibleObject(notice)
    {
    }

    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(static_cast<Notice*>(object())->window());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<Notice*>(object())->text : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

} // namespace

QAccessibleInterface* accessibleControl(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    if (askingToolkit)
        return nullptr;
    if (auto* label = qobject_cast<Label*>(object))
        return new LabelAccessible(label);
    if (qobject_cast<Form*>(object) || qobject_cast<DialogFrame*>(object))
        return new FormAccessible(static_cast<QWidget*>(object));
    if (auto* notice = qobject_cast<Notice*>(object))
        return new NoticeAccessible(notice);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !qtReliance::factoryMayWrapToolkitView)
        return nullptr;
    // The toolkit's view, made and cached by the toolkit, then wrapped: the
    // wrapper takes the widget's place in the cache.
    askingToolkit = true;
    QAccessibleInterface* toolkit = QAccessible::queryAccessibleInterface(widget);
    askingToolkit = false;
    return toolkit ? new ScreenPixelsAccessible(widget, toolkit) : nullptr;
}

void installAccessibility()
{
    QAccessible::installFactory(accessibleControl);
}

} // namespace ui
