#include "ui/Accessible.h"

#include "ui/Controls.h"
#include "ui/Form.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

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
    if (rect.isEmpty() || QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return rect;
    const QScreen* screen = widget->window()->screen();
    const qreal factor = screen ? screen->devicePixelRatio() : 1.0;
    if (factor == 1.0)
        return rect;
    const QPoint origin = screen->geometry().topLeft();
    return QRect(origin + (QPointF(rect.topLeft() - origin) * factor).toPoint(), (QSizeF(rect.size()) * factor).toSize());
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
        return m_toolkit->relations(match);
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
    QAccessible::Role role() const override { return m_toolkit->role(); }
    QAccessible::State state() const override { return m_toolkit->state(); }
    QColor foregroundColor() const override { return m_toolkit->foregroundColor(); }
    QColor backgroundColor() const override { return m_toolkit->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return m_toolkit->interface_cast(type); }
    void virtual_hook(int id, void* data) override { m_toolkit->virtual_hook(id, data); }

private:
    QPointer<QWidget> m_widget;
    QAccessibleInterface* m_toolkit;
    QAccessible::Id m_toolkitId;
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
    QString text(int startOffset, int endOffset) const override { return shown().mid(startOffset, endOffset - startOffset); }
    int characterCount() const override { return int(shown().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        Q_UNUSED(offset);
        return {};
    }

private:
    QString shown() const
    {
        // The text on the screen: "&Enter" reads "Enter", "&&" one ampersand.
        QString text = static_cast<const Label*>(widget())->text();
        if (text.contains(QLatin1Char('&'))) {
            QString plain;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
                    ++i;
                plain += text.at(i);
            }
            text = plain;
        }
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    }
};

// A window of its own is a dialog to a screen reader; inside the main
// window a form is the client area of its child window.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form* form)
        : QAccessibleWidget(form)
    {
    }

    QAccessible::Role role() const override { return widget()->isWindow() ? QAccessible::Dialog : QAccessible::Client; }
    QRect rect() const override { return inScreenPixels(QAccessibleWidget::rect(), widget()); }
    QAccessibleInterface* childAt(int x, int y) const override { return childAtScreenPoint(this, x, y); }
};

} // namespace

QAccessibleInterface* accessibleControl(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    if (askingToolkit)
        return nullptr;
    if (auto* label = qobject_cast<Label*>(object))
        return new LabelAccessible(label);
    if (auto* form = qobject_cast<Form*>(object))
        return new FormAccessible(form);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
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
