#include "support/ListingOracle.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace testsupport {

namespace {
const QString Gap(21, u' ');
} // namespace

const QString NoPrimes = QString(QStringLiteral("\r\n")).repeated(8) + QString(82, u' ') + QStringLiteral("No Primes.");

// What a listing of `primes` shows, written from the texts' description:
// the oracle for every listing test.
Listing expectedListing(const QList<int>& primes, bool disjoined)
{
    Listing listing;
    if (primes.isEmpty()) {
        listing.result = NoPrimes;
        listing.count = QStringLiteral("Statistics") + Gap + QStringLiteral("[   None  ]") + Gap + QStringLiteral("Count: 0")
            + Gap + QStringLiteral("Number of Pairs: 0");
        return listing;
    }
    QStringList numbers;
    QStringList pairs;
    int lastPairEnd = 0;
    for (int i = 0; i < primes.size(); ++i) {
        numbers << QString::number(primes[i]);
        if (i > 0 && primes[i - 1] == primes[i] - 2 && !(disjoined && lastPairEnd == primes[i - 1])) {
            pairs << QStringLiteral("     (%1, %2)").arg(primes[i - 1]).arg(primes[i]);
            lastPairEnd = primes[i];
        }
    }
    listing.result = QStringLiteral("\r\n") + numbers.join(QStringLiteral("    "));
    const QString bracket = primes.size() == 1 ? QStringLiteral("[ %1 ]").arg(primes.first())
                                               : QStringLiteral("[ %1   to   %2 ]").arg(primes.first()).arg(primes.last());
    listing.count = QStringLiteral("Statistics") + Gap + bracket + Gap + QStringLiteral("Count: %1").arg(primes.size()) + Gap
        + QStringLiteral("Number of Pairs: %1").arg(pairs.size());
    if (pairs.isEmpty())
        listing.pair = QStringLiteral("No Pairs.");
    else
        listing.pair = (pairs.size() == 1 ? QStringLiteral("Pair of Twin Primes:") : QStringLiteral("Pairs of Twin Primes:"))
            + QStringLiteral("\r\n") + pairs.join(QString());
    return listing;
}

QList<int> sievePrimes(int lower, int upper)
{
    QList<int> primes;
    if (upper < 2)
        return primes;
    lower = std::max(lower, 2);
    std::vector<bool> composite(size_t(upper - lower + 1), false);
    for (long long p = 2; p * p <= upper; ++p) {
        long long first = std::max(p * p, (lower + p - 1) / p * p);
        for (long long m = first; m <= upper; m += p)
            composite[size_t(m - lower)] = true;
    }
    for (int n = lower; n <= upper; ++n) {
        if (!composite[size_t(n - lower)])
            primes << n;
    }
    return primes;
}

} // namespace testsupport
