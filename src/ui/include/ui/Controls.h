#pragma once

// The controls every window is built from, and the one helper that places
// a control from its design settings. Labels hand their caption to the
// screen lazily, when events run or flushCaptions does; everything else
// acts at once.

#include "ui/Design.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class PacedText;

// Hands every changed label caption to the screen.
void flushCaptions();

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent);
    ~Label() override;

    // The caption is current at once; the QLabel shows it when events run
    // next or the handler returns, so repeated writes cost almost nothing.
    QString caption() const;
    void setCaption(const QString& caption);
    // The caption NumberText(value), formatted only when it is read or
    // shown: a live count writes one per candidate.
    void setNumber(qint32 value)
    {
        m_number = value;
        m_captionIsNumber = true;
        if (!m_queued)
            queue();
    }

    // Shows the caption now rather than when events run next.
    void flushCaption();

    // The text as it stands on the screen, without access-key marks and
    // with line breaks as one character, for a screen reader.
    QString shownText() const;
    // The same of a caption.
    static QString readable(const QString& caption);

    // What Alt and the letter after an ampersand in the caption do: the
    // window moves the focus on (a caption without one has no access key).
    std::function<void()> accessKey;

    // Lets the mouse select the text and offers Copy, without taking the
    // keyboard focus. Copied line breaks are the platform's. Selecting is
    // switched on while the mouse is over the label: a selectable label
    // lays its text out as a document, too slow for a live count.
    void setCopyable();
    QString copyText() const;

    // A single sunken border, drawn on the device pixels the label owns, so
    // that all four edges show at any display scale and place on the screen.
    void setBorder(bool border);

signals:
    void mouseMoved();

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void queue();
    void showCaption();

    QString m_caption;
    bool m_captionIsNumber = false;
    bool m_copyable = false;
    bool m_border = false;
    qint32 m_number = 0;
    bool m_queued = false;
    // What listening assistive technology has been told the label shows.
    std::unique_ptr<PacedText> m_told;
};

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent);

    // Receives each typed character's code before it enters the box;
    // setting the code to 0 discards the key.
    std::function<void(qint16& keyAscii)> keyPress;

    // The code a key event types: Ctrl+letter 1-26, Backspace 8, Enter 13,
    // Escape 27, else its printable character; none for keys that type
    // nothing (arrows, Delete, Home, Tab, function keys).
    static std::optional<qint16> characterCode(const QKeyEvent& event);

    // Unlike QLineEdit::setMaxLength, keeps cursor and selection when the
    // limit stays the same.
    void setMaximumLength(int length);

signals:
    void clicked();
    void changed();

protected:
    // The toolkit's menu, naming no key the box refuses.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent);

protected:
    // Its access key presses it at once, as a click does.
    bool event(QEvent* event) override;
    // Enter presses the button that has the focus, as Space does, whatever
    // the window's default button.
    void keyPressEvent(QKeyEvent* event) override;
    // With the keyboard in use, the focus shows as the classic dotted
    // rectangle in the caption's colour: the style's own mark, a tinted
    // outline, hardly stands out from the design's faces.
    void paintEvent(QPaintEvent* event) override;
};

class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent);
    // True -1, False 0.
    qint16 value() const;
    void setValue(qint16 value);

signals:
    // The button became the selected one of its group (click, arrow key or
    // code); clicking the one already selected changes nothing.
    void selected();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // A group is one tab stop, its selected button; the arrow keys move the
    // selection within it.
    void updateTabStops();
    QList<OptionButton*> groupButtons();

    // While an arrow key moves the selection, selected() waits until the
    // focus has followed it.
    bool m_holdSelected = false;
    bool m_selectedHeld = false;
};

class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent);
};

// Lines and rectangles are drawn on their container's own surface, under
// its controls: an opaque label over a line hides it, and at any display
// scale the container's pixels hold them, however thin.
class Graphic : public QObject {
    Q_OBJECT
public:
    Graphic(QWidget* container, quint32 color);

    QColor color() const { return m_color; }
    // The one-pixel-wide strips it paints, in the container's coordinates.
    const QList<QRect>& strokes() const { return m_strokes; }

protected:
    QList<QRect> m_strokes;

private:
    QColor m_color;
};

// A straight horizontal or vertical line, both ends included.
class Line : public Graphic {
    Q_OBJECT
public:
    Line(QWidget* container, QPoint fromTwips, QPoint toTwips, quint32 color);
};

// A rectangle's border; the inside stays clear.
class Shape : public Graphic {
    Q_OBJECT
public:
    Shape(QWidget* container, const Twips& rect, quint32 borderColor);
};

struct Look {
    std::optional<quint32> back;
    std::optional<quint32> fore;
    std::optional<DesignFont> font;
    Qt::Alignment align = Qt::AlignLeft;
    bool border = false; // labels: single border; text boxes: none unless set
    bool transparent = false;
    bool wordWrap = true;
    bool copyable = false; // labels: a result the user may copy
};

void applyLook(QWidget* control, const Look& look);

// Option buttons in one container (a frame, else the window) exclude each other.
void joinContainerGroup(OptionButton* button);

// Creates a control of type C from its design row.
template <class C>
C* place(QWidget* parent, const char* name, const Twips& rect, const QString& caption, const Look& look)
{
    auto* control = new C(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(toPixels(rect));
    applyLook(control, look);
    if constexpr (std::is_same_v<C, Label>)
        control->setCaption(caption);
    else if constexpr (std::is_same_v<C, Frame>)
        control->setTitle(caption);
    else
        control->setText(caption);
    if constexpr (std::is_same_v<C, OptionButton>)
        joinContainerGroup(control);
    return control;
}

Line* placeLine(QWidget* parent, const char* name, QPoint fromTwips, QPoint toTwips, quint32 color);
Shape* placeShape(QWidget* parent, const char* name, const Twips& rect, quint32 borderColor);

} // namespace ui
