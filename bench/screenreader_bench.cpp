// The live count in the real prime count window, 1 to 10^7 or to the upper
// endpoint and prime count given (the best of as many rounds as given, 5 by
// default), on whatever platform QT_QPA_PLATFORM names: run by
// scripts/screen-reader-bench.sh on X11 with the accessibility bridge on,
// with and without a listener.

#include "app/MDIForm1.h"
#include "app/OffscreenApplication.h"
#include "ui/Form.h"

#include <QApplication>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const QString upper = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("10000000");
    const QString primes = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("664579");
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    OffscreenApplication application(argv[0]);
    MDIForm1 main;
    main.start();
    if (!QTest::qWaitForWindowExposed(&main))
        return 1;
    main.Toolbar1_ButtonClick(ToolbarButton::Count);
    frmPrimeCount* window = main.primeCount;
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        window->cmdClear->click();
        // Set, not typed: with a listener on the bus the bridge hands each
        // key to it first and delivers it later.
        window->Text1->setText(QStringLiteral("1"));
        window->Text2->setText(upper);
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        window->cmdPerform->click();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        QCoreApplication::processEvents();
    }
    const bool right = window->lblMessage->text() == QStringLiteral("Done") && window->lblPrimeCount->text() == primes;
    std::printf("live count 1 to %s: %.4f s (best of %d)\n", qPrintable(upper), best, rounds);
    if (!right)
        std::fprintf(stderr, "the count shows %s, %s\n", qPrintable(window->lblPrimeCount->text()),
                     qPrintable(window->lblMessage->text()));
    ui::Form::destroyAll();
    return right ? 0 : 1;
}
