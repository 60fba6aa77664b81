#pragma once

// The main frame window: a toolbar whose buttons open the calculators as
// child windows and end the program, above the area that holds them.
// Closing it unloads its child windows first.

#include "about/frmAbout.h"
#include "factor/frmPrimeFactorization.h"
#include "primecount/frmPrimeCount.h"
#include "primelist/frmPrimeList.h"

#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QToolBar;

// The toolbar's buttons, in their order; each value is the button's index.
enum class ToolbarButton : qint16 { Factorization = 1, List = 2, Count = 3, About = 4, Exit = 5 };

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    MDIForm1();

    // Shows the window maximized, or where nothing maximizes it as large as
    // the screen's free area, with the factorization window inside.
    void start();

    QToolBar* Toolbar1;
    QMdiArea* mdiArea;

    // The child windows, while loaded (or waiting to be destroyed).
    QPointer<frmPrimeFactorization> factorization;
    QPointer<frmPrimeList> primeList;
    QPointer<frmPrimeCount> primeCount;
    QPointer<frmAbout> about;

    // What a press of the toolbar button does.
    void Toolbar1_ButtonClick(ToolbarButton button);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addWindowKeys();
};
