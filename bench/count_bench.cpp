// The live count against the bare trial division, in one process and one
// run: the plain % loop, then, for each kernel the program chooses at run
// time that the CPU has (AVX2, AVX-512; the fastest it has in any case), its
// primality test alone and the count in the real prime count window
// (offscreen: typed, Perform, "Done") running that kernel; with trial
// divisions per second. Its goals are ratios within the run: the window
// against the test of its own kernel, and the kernels against each other.
// --whole-range adds 1 to 214749263, without the plain loop, which would
// take minutes.

#include "TrialDivisions.h"
#include "app/MDIForm1.h"
#include "app/OffscreenApplication.h"
#include "numeric/KernelHooks.h"
#include "numeric/TrialDivision.h"
#include "ui/Form.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

using numeric::DivisionKernel;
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

// The program's primality test, running the kernel given.
int testCount(DivisionKernel kernel, Int32 lower, Int32 upper)
{
    numeric::testing::setDispatchedKernel(kernel);
    int primes = 0;
    for (Int32 c = std::max(lower, Int32{2}); c <= upper; ++c)
        primes += numeric::isPrimeByTrialDivision(c);
    numeric::testing::setDispatchedKernel(numeric::fastestSupportedKernel());
    return primes;
}

// The count in the window, typed and clicked as a user does, running the
// kernel given: the seconds until "Done" is the label's text and until the
// main loop has painted what the count left, and the count shown (-1 when
// it did not finish).
struct LiveCount {
    double untilDone;
    double untilPainted;
    int primes;
};

LiveCount windowCount(frmPrimeCount* window, DivisionKernel kernel, Int32 lower, Int32 upper)
{
    window->cmdClear->click();
    QTest::keyClicks(window->Text1, QString::number(lower));
    QTest::keyClicks(window->Text2, QString::number(upper));
    numeric::testing::setDispatchedKernel(kernel);
    // A click with the mouse as a user makes it: the button is shown pressed
    // before the release, in which the count runs.
    QTest::mousePress(window->cmdPerform, Qt::LeftButton);
    QCoreApplication::processEvents();
    const auto start = Clock::now();
    QTest::mouseRelease(window->cmdPerform, Qt::LeftButton);
    // Here "Done" is the label's text; the main loop then paints what the
    // count left to paint.
    const double untilDone = secondsSince(start);
    QCoreApplication::processEvents();
    const double untilPainted = secondsSince(start);
    numeric::testing::setDispatchedKernel(numeric::fastestSupportedKernel());
    const bool done = window->lblMessage->text() == QStringLiteral("Done");
    return {untilDone, untilPainted, done ? window->lblPrimeCount->text().toInt() : -1};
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

struct Interval {
    Int32 lower;
    Int32 upper;
    int rounds;
    bool plain;
};

// A best time over the rounds and the count found (-1 for none).
struct Best {
    double seconds = 1e9;
    int primes = -1;

    void add(double time, int count)
    {
        seconds = std::min(seconds, time);
        primes = count;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const bool wholeRange = argc > 1 && std::strcmp(argv[1], "--whole-range") == 0;
    OffscreenApplication application(argv[0]);
    std::printf("CPU: %s\n", qPrintable(cpuName()));

    MDIForm1 main;
    main.start();
    main.Toolbar1_ButtonClick(ToolbarButton::Count);
    frmPrimeCount* window = main.primeCount;

    // The kernels to time: those chosen at run time (AVX2, AVX-512) where the
    // CPU has them, and the fastest it has, whatever it is.
    using numeric::testing::KernelInfo;
    const DivisionKernel fastest = numeric::fastestSupportedKernel();
    std::vector<KernelInfo> kernels;
    for (const KernelInfo& kernel : numeric::testing::kernels()) {
        if (kernel.kernel == fastest || (kernel.detected && kernel.supported))
            kernels.push_back(kernel);
        else if (kernel.detected)
            std::printf("The %s kernel is left out: this CPU lacks %s.\n", kernel.title, kernel.requirement);
    }

    // Each figure is the best of several rounds, the kinds taking turns (each
    // kernel's test, then the window running it), so that a busy moment of
    // the machine decides no ratio; a short interval gets more rounds, being
    // more easily disturbed.
    std::vector<Interval> intervals = {{1, 10000000, 9, true}, {214649264, 214749263, 31, true}};
    if (wholeRange)
        intervals.push_back({1, 214749263, 3, false});

    bool ok = true;
    for (const Interval& interval : intervals) {
        const std::int64_t divisions = trialDivisions(interval.lower, interval.upper);
        std::optional<double> plain;
        int plainPrimes = -1;
        if (interval.plain) {
            const auto start = Clock::now();
            plainPrimes = plainCount(interval.lower, interval.upper);
            plain = secondsSince(start);
        }

        // For each kernel: its test alone, the window running it, and the
        // window until painted.
        std::vector<Best> tests(kernels.size());
        std::vector<Best> windows(kernels.size());
        std::vector<double> painted(kernels.size(), 1e9);
        const long memoryBefore = peakKilobytes();
        for (int round = 0; round < interval.rounds; ++round) {
            for (size_t k = 0; k < kernels.size(); ++k) {
                const auto start = Clock::now();
                const int primes = testCount(kernels[k].kernel, interval.lower, interval.upper);
                tests[k].add(secondsSince(start), primes);

                const LiveCount live = windowCount(window, kernels[k].kernel, interval.lower, interval.upper);
                windows[k].add(live.untilDone, live.primes);
                painted[k] = std::min(painted[k], live.untilPainted);
            }
        }
        const long memoryAfter = peakKilobytes();
        size_t fastestRow = 0;
        while (kernels[fastestRow].kernel != fastest)
            ++fastestRow;
        const Best& alone = tests[fastestRow];

        std::printf("\n[%d, %d]: %d primes, %lld trial divisions (best of %d rounds)\n", interval.lower, interval.upper,
                    alone.primes, (long long)divisions, interval.rounds);
        auto row = [&](const QString& name, double seconds) {
            std::printf("  %-40s %9.5f s %7.2f G divisions/s\n", qPrintable(name), seconds, divisions / seconds / 1e9);
        };
        if (plain)
            row(QStringLiteral("plain % loop"), *plain);
        else
            std::printf("  %-40s not run\n", "plain % loop");
        for (size_t k = 0; k < kernels.size(); ++k) {
            const QLatin1String title(kernels[k].title);
            row(QStringLiteral("test running the %1 kernel").arg(title), tests[k].seconds);
            row(QStringLiteral("live count in the window, %1").arg(title), windows[k].seconds);
            std::printf("      and until painted                    %9.5f s\n", painted[k]);
        }
        for (size_t k = 0; k < kernels.size(); ++k)
            std::printf("  %s: window / its kernel = %.3f (goal <= 1.05)\n", kernels[k].title,
                        windows[k].seconds / tests[k].seconds);
        // Each other kernel against the fastest ("AVX2 / AVX-512"), alone and
        // in the window.
        for (size_t k = 0; k < kernels.size(); ++k) {
            if (k != fastestRow)
                std::printf("  %s / %s = %.2f, in the window %.2f\n", kernels[k].title, kernels[fastestRow].title,
                            tests[k].seconds / alone.seconds, windows[k].seconds / windows[fastestRow].seconds);
        }
        if (plain)
            std::printf("  plain / window (%s) = %.2f\n", kernels[fastestRow].title,
                        *plain / windows[fastestRow].seconds);
        std::printf("  peak memory %ld kB before the count, %ld kB after\n", memoryBefore, memoryAfter);

        bool agree = !plain || plainPrimes == alone.primes;
        for (size_t k = 0; k < kernels.size(); ++k)
            agree = agree && tests[k].primes == alone.primes && windows[k].primes == alone.primes;
        if (!agree) {
            std::fprintf(stderr, "counts disagree: plain %d, kernels alone %d, window %d (%s)\n", plainPrimes,
                         alone.primes, windows[fastestRow].primes, qPrintable(window->lblMessage->text()));
            for (size_t k = 0; k < kernels.size(); ++k)
                std::fprintf(stderr, "  %s: alone %d, in the window %d\n", kernels[k].title, tests[k].primes,
                             windows[k].primes);
            ok = false;
        }
    }
    ui::Form::destroyAll();
    return ok ? 0 : 1;
}
