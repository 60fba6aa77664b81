#pragma once

// Everything the program itself tells assistive technology goes through
// here, so that what a listener hears can be paced and, in tests, watched.

#include <QString>

#include <chrono>
#include <functional>

class QAccessibleEvent;
class QObject;

namespace ui {

// Whether a screen reader or another listener is attached.
bool assistiveListening();

// Tells the listeners `event` now.
void tellAssistive(QAccessibleEvent& event);

// A label's text as a listener learns it. The screen may change every
// frame; a listener is told a text at once after a quiet spell, else at
// most once per interval, and what waits goes out once that has passed or
// the program has nothing else to do. A screen reader asks the program
// about each change it is told of, so a flood of them puts it seconds
// behind the keys the user types.
class PacedText {
public:
    explicit PacedText(QObject* source)
        : m_source(source)
    {
    }
    ~PacedText();
    PacedText(const PacedText&) = delete;
    PacedText& operator=(const PacedText&) = delete;

    // `text` is what the source shows now. Off the screen (a window still
    // being built, a hidden label) nobody is told: a screen reader reads a
    // window's texts when it appears.
    void shown(const QString& text, bool onScreen);
    // Tells what waits, interval or not.
    void tellNow();

    static constexpr std::chrono::milliseconds Interval{2000};

private:
    friend void tellDueTexts(bool idle);
    QObject* m_source;
    QString m_told;
    QString m_shown;
    std::chrono::steady_clock::time_point m_toldAt{};
    bool m_waiting = false;
};

// Tells each waiting text whose interval has passed, or all when idle.
void tellDueTexts(bool idle);

namespace detail {
// Tests watch what listeners would be told, with or without a bridge.
void setAssistiveObserver(std::function<void(QAccessibleEvent&)> observer);
} // namespace detail

} // namespace ui
