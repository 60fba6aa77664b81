#include "app/MDIForm1.h"

#include "ui/WindowSystem.h"

#include "ui/Design.h"
#include "ui/Form.h"
#include "ui/Handlers.h"
#include "ui/Icon.h"
#include "ui/QtReliance.h"
#include "ui/ToolbarKeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace {

struct ToolbarRow {
    ToolbarButton button;
    const char* caption;
    const char* toolTip;
    // Keys no entry types and no access key takes; the entries' key
    // filters never see them.
    QKeyCombination shortcut;
    void (*press)(MDIForm1& main);
};

// Captions keep their trailing blanks: they set the buttons' widths.
constexpr ToolbarRow ToolbarRows[] = {
    {ToolbarButton::Factorization, "Factorization  ", "Factorization into Prime Factors", Qt::CTRL | Qt::Key_1,
     [](MDIForm1& main) { ui::showChild(main.factorization, main.mdiArea); }},
    {ToolbarButton::List, "List   ", "List of Prime Numbers [2 - 214749239]", Qt::CTRL | Qt::Key_2,
     [](MDIForm1& main) { ui::showChild(main.primeList, main.mdiArea); }},
    {ToolbarButton::Count, "Count", "Prime Count [1 - 214749263]", Qt::CTRL | Qt::Key_3,
     [](MDIForm1& main) { ui::showChild(main.primeCount, main.mdiArea); }},
    {ToolbarButton::About, "About", "Quorin Prime Info", Qt::CTRL | Qt::Key_4,
     [](MDIForm1& main) { ui::showWindow(main.about, &main); }},
    {ToolbarButton::Exit, "Exit", "Exit Quorin Prime", Qt::CTRL | Qt::Key_Q, [](MDIForm1&) { ui::EndProgram(); }},
};

// The toolbar adds the rows' buttons in this order: each at its index.
constexpr bool rowsInButtonOrder()
{
    qint16 index = 1;
    for (const ToolbarRow& row : ToolbarRows) {
        if (qint16(row.button) != index++)
            return false;
    }
    return true;
}
static_assert(rowsInButtonOrder());

} // namespace

MDIForm1::MDIForm1()
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Quorin Prime 1.1.5"));
    setWindowIcon(ui::programIcon());
    setContextMenuPolicy(Qt::NoContextMenu); // the toolbar cannot be hidden
    // The toolbar unfolds from its overflow arrow at once, not sliding:
    // the keyboard moves the focus onto a button that comes into sight.
    setAnimated(false);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(ui::designColor(0x00404040));
    setCentralWidget(mdiArea);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setAccessibleName(QStringLiteral("Toolbar"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Toolbar1->setFixedHeight(ui::twips(630));
    Toolbar1->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    for (const ToolbarRow& row : ToolbarRows) {
        const QString caption = QString::fromLatin1(row.caption);
        auto* action = Toolbar1->addAction(caption);
        action->setIconText(caption); // the default strips trailing blanks
        action->setToolTip(QString::fromLatin1(row.toolTip));
        auto* toolButton = static_cast<QToolButton*>(Toolbar1->widgetForAction(action));
        // The blanks that widen a button mean nothing read aloud.
        toolButton->setAccessibleName(caption.trimmed());
        // The button's own key, which screen readers name with it; pressed,
        // it shows the button going down and up, as a click does.
        toolButton->setShortcut(QKeySequence(row.shortcut));
        connect(action, &QAction::triggered, this,
                [this, button = row.button] { ui::runHandler([this, button] { Toolbar1_ButtonClick(button); }); });
    }

    // The toolbar's overflow button, shown only when the buttons do not fit.
    if (QToolButton* more = ui::qtReliance::toolbarExtension(Toolbar1))
        more->setAccessibleName(QStringLiteral("More buttons"));

    new ui::ToolbarKeys(Toolbar1, this);
    addWindowKeys();

    // The restored size; the program starts maximized.
    resize(ui::twips(5760), ui::twips(1605) + Toolbar1->height());
}

// The keys of multiple-document windows: Ctrl+Tab and Ctrl+F6 bring the next
// calculator forward, with Shift the one before.
void MDIForm1::addWindowKeys()
{
    auto add = [this](const QList<QKeySequence>& keys, bool forward) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, [this, forward] {
            ui::runHandler([this, forward] {
                if (forward)
                    mdiArea->activateNextSubWindow();
                else
                    mdiArea->activatePreviousSubWindow();
            });
        });
        addAction(action);
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_F6)}, true);
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)},
        false);
}

void MDIForm1::start()
{
    if (ui::platformMaximizes(this)) {
        showMaximized();
    } else {
        // Nothing would maximize it (an X server without a window manager),
        // and the restored size cuts the factorization window: the frame
        // takes the screen's free area itself. Nor would anything give it
        // the keyboard, which the factorization window's entry waits for.
        setGeometry(screen()->availableGeometry());
        show();
        activateWindow();
    }
    ui::showChild(factorization, mdiArea);
}

void MDIForm1::Toolbar1_ButtonClick(ToolbarButton button)
{
    for (const ToolbarRow& row : ToolbarRows) {
        if (row.button == button)
            row.press(*this);
    }
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    for (QMdiSubWindow* window : mdiArea->subWindowList()) {
        if (auto* form = qobject_cast<ui::Form*>(window->widget()))
            form->Unload();
    }
    event->accept();
}
