// The live count against the bare trial division, in one process and one
// run: (1) the plain % loop, (2) the program's primality test alone, (3) the
// count in the real prime count window (offscreen), typed, Perform, "Done".

#include "app/MDIForm1.h"
#include "app/Program.h"
#include "numeric/TrialDivision.h"
#include "ui/Form.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

using numeric::Int32;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Written the straightforward way, on purpose.
int plainCount(Int32 lower, Int32 upper)
{
    int primes = 0;
    for (Int32 c = std::max(lower, Int32{2}); c <= upper; ++c) {
        const Int32 bound = numeric::RootBound(c);
        bool divisible = false;
        for (Int32 d = 2; d <= bound; ++d) {
            if (c % d == 0) {
                divisible = true;
                break;
            }
        }
        primes += !divisible;
    }
    return primes;
}

int testCount(Int32 lower, Int32 upper)
{
    int primes = 0;
    for (Int32 c = std::max(lower, Int32{2}); c <= upper; ++c)
        primes += numeric::isPrimeByTrialDivision(c);
    return primes;
}

QString cpuName()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : cpuinfo.readAll().split('\n')) {
            if (line.startsWith("model name"))
                return QString::fromLatin1(line.mid(line.indexOf(':') + 2));
        }
    }
    return QStringLiteral("unknown");
}

} // namespace

int main(int, char** argv)
{
    OffscreenApplication application(argv[0]);
    std::printf("CPU: %s\n", qPrintable(cpuName()));

    MDIForm1 main;
    main.start();
    main.Toolbar1_ButtonClick(3);
    frmPrimeCount* window = main.primeCount;

    bool ok = true;
    const struct {
        Int32 lower;
        Int32 upper;
        double windowOverTest; // goal: at most
        int rounds;
    } intervals[] = {{1, 10000000, 1.25, 3}, {214649264, 214749263, 1.05, 21}};
    for (const auto& interval : intervals) {
        auto start = Clock::now();
        const int plainPrimes = plainCount(interval.lower, interval.upper);
        const double plain = secondsSince(start);

        // Each figure is the best of several rounds, the two kinds taking
        // turns, so that a busy moment of the machine decides no ratio; a
        // short interval gets more rounds, being more easily disturbed.
        double test = 1e9;
        double live = 1e9;
        double painted = 1e9;
        int testPrimes = 0;
        const long memoryBefore = peakKilobytes();
        for (int round = 0; round < interval.rounds; ++round) {
            start = Clock::now();
            testPrimes = testCount(interval.lower, interval.upper);
            test = std::min(test, secondsSince(start));

            window->cmdClear->click();
            QTest::keyClicks(window->Text1, QString::number(interval.lower));
            QTest::keyClicks(window->Text2, QString::number(interval.upper));
            // A click with the mouse as a user makes it: the button is shown
            // pressed before the release, in which the count runs.
            QTest::mousePress(window->cmdPerform, Qt::LeftButton);
            QCoreApplication::processEvents();
            start = Clock::now();
            QTest::mouseRelease(window->cmdPerform, Qt::LeftButton);
            // Here "Done" is the label's text; the main loop then paints
            // what the count left to paint.
            live = std::min(live, secondsSince(start));
            QCoreApplication::processEvents();
            painted = std::min(painted, secondsSince(start));
        }
        const long memoryAfter = peakKilobytes();
        const bool done = window->lblMessage->text() == QStringLiteral("Done");
        const int livePrimes = window->lblPrimeCount->text().toInt();

        std::printf("\n[%d, %d]: %d primes\n", interval.lower, interval.upper, plainPrimes);
        std::printf("  (1) plain %% loop             %8.4f s\n", plain);
        std::printf("  (2) primality test alone     %8.4f s (best of %d)\n", test, interval.rounds);
        std::printf("  (3) live count in the window %8.4f s (best of %d)\n", live, interval.rounds);
        std::printf("      and until painted        %8.4f s, over (2) %.3f\n", painted, painted / test);
        std::printf("  (3)/(2) = %.3f (goal <= %.2f)   (1)/(3) = %.2f (goal >= 3.5)\n", live / test,
                    interval.windowOverTest, plain / live);
        std::printf("  peak memory %ld kB before the count, %ld kB after\n", memoryBefore, memoryAfter);
        if (!done || testPrimes != plainPrimes || livePrimes != plainPrimes) {
            std::fprintf(stderr, "counts disagree: plain %d, test %d, window %d (%s)\n", plainPrimes, testPrimes,
                         livePrimes, qPrintable(window->lblMessage->text()));
            ok = false;
        }
    }
    ui::Form::destroyAll();
    return ok ? 0 : 1;
}
