// Times the heaviest listing of the prime list window, the 1000-wide
// interval at the top of the range, through the real window (offscreen),
// beside the trial division that listing needs on its own.

#include "app/MDIForm1.h"
#include "app/OffscreenApplication.h"
#include "numeric/TrialDivision.h"
#include "ui/Form.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int, char** argv)
{
    OffscreenApplication application(argv[0]);

    constexpr numeric::Int32 lower = 214748264;
    constexpr numeric::Int32 upper = lower + 999;
    constexpr int rounds = 21;

    // The work alone: divisions the plain loop makes, and its time.
    long long divisions = 0;
    int primes = 0;
    std::vector<double> plainTimes;
    std::vector<double> testTimes;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        int found = 0;
        long long tried = 0;
        for (numeric::Int32 c = lower; c <= upper; ++c) {
            const numeric::Int32 bound = numeric::RootBound(c);
            numeric::Int32 d = 2;
            while (d <= bound && c % d != 0)
                ++d;
            tried += std::min(d, bound) - 1;
            found += d > bound;
        }
        plainTimes.push_back(secondsSince(start));
        divisions = tried;
        primes = found;

        start = Clock::now();
        int tested = 0;
        for (numeric::Int32 c = lower; c <= upper; ++c)
            tested += numeric::isPrimeByTrialDivision(c);
        testTimes.push_back(secondsSince(start));
        if (tested != found) {
            std::fprintf(stderr, "primality test and plain loop disagree: %d, %d\n", tested, found);
            return 1;
        }
    }

    std::vector<double> listTimes;
    {
        MDIForm1 main;
        main.start();
        main.Toolbar1_ButtonClick(ToolbarButton::List);
        frmPrimeList* list = main.primeList;
        list->Option3->click();
        list->cmdClear->click();
        list->txtEnter->setText(QString::number(lower));
        list->cmdClear->click();
        for (int round = 0; round < rounds; ++round) {
            const auto start = Clock::now();
            list->cmdList->click();
            listTimes.push_back(secondsSince(start));
        }
        if (!list->lblCount->text().contains(QStringLiteral("Count: 48"))) {
            std::fprintf(stderr, "unexpected listing: %s\n", qPrintable(list->lblCount->text()));
            return 1;
        }
        ui::Form::destroyAll();
    }

    std::printf("Listing %d..%d (%d primes), median of %d rounds\n", lower, upper, primes, rounds);
    std::printf("  trial divisions needed      %lld\n", divisions);
    std::printf("  plain %% loop                %8.3f ms\n", median(plainTimes) * 1e3);
    std::printf("  primality test of the program %6.3f ms\n", median(testTimes) * 1e3);
    std::printf("  listing in the window        %8.3f ms\n", median(listTimes) * 1e3);
    return 0;
}
