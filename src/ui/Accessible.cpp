#include "ui/Accessible.h"

#include "ui/Controls.h"
#include "ui/Form.h"

#include <QAccessibleWidget>
#include <QFontMetrics>

namespace ui {

namespace {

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
};

} // namespace

QAccessibleInterface* accessibleControl(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    if (auto* label = qobject_cast<Label*>(object))
        return new LabelAccessible(label);
    if (auto* form = qobject_cast<Form*>(object))
        return new FormAccessible(form);
    return nullptr;
}

void installAccessibility()
{
    QAccessible::installFactory(accessibleControl);
}

} // namespace ui
