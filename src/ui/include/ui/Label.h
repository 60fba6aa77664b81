#pragma once

// A caption or a result of a window. Its caption reaches the screen lazily,
// when events run or flushCaptions does, so that a live count may write one
// per candidate; a screen reader hears of it at a pace it can follow.

#include <QLabel>

#include <functional>
#include <memory>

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
    // keyboard focus.
    void setCopyable();

    // A single sunken border, drawn on the device pixels the label owns, so
    // that all four edges show at any display scale and place on the screen.
    void setBorder(bool border);

signals:
    void mouseMoved();

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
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

} // namespace ui
