#pragma once

// Copying a result label's text: the mouse selects it while over the label,
// and the label's context menu offers Copy, all without the label taking
// the keyboard focus. Copied line breaks are the platform's.

#include <QObject>
#include <QString>

#include <functional>

class QLabel;

namespace ui {

// Owned by the label it watches.
class CopyMenu : public QObject {
public:
    // `whole` is what Copy takes when nothing is selected; an empty one
    // leaves Copy disabled.
    CopyMenu(QLabel* label, std::function<QString()> whole);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString copyText() const;
    void popup(const QPoint& globalPos);

    QLabel* m_label;
    std::function<QString()> m_whole;
};

} // namespace ui
