/*
 * Builds the texts that the tests expect the prime list window to show for a given list of primes.
 * An empty list returns early with its own wording; otherwise the pairs from twinPairs make both
 * the pair text and the last figure of the count. The primes must be in ascending order, since the
 * first and the last are taken as the ends of the range.
 */
#include "support/ListingOracle.h"

#include "support/PrimeOracle.h"

#include <QStringList>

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
        // pair stays empty here, unlike for primes without twins, which get "No Pairs."
        listing.result = NoPrimes;
        listing.count = QStringLiteral("Statistics") + Gap + QStringLiteral("[   None  ]") + Gap
                        + QStringLiteral("Count: 0") + Gap + QStringLiteral("Number of Pairs: 0");
        return listing;
    }
    QStringList numbers;
    for (int prime : primes)
        numbers << QString::number(prime);
    QStringList pairs;
    for (const auto& [smaller, larger] : twinPairs(primes, disjoined))
        pairs << QStringLiteral("     (%1, %2)").arg(smaller).arg(larger);
    listing.result = QStringLiteral("\r\n") + numbers.join(QStringLiteral("    "));
    // One prime stands alone, as [ 97 ].
    const QString bracket = primes.size() == 1
                                ? QStringLiteral("[ %1 ]").arg(primes.first())
                                : QStringLiteral("[ %1   to   %2 ]").arg(primes.first()).arg(primes.last());
    listing.count = QStringLiteral("Statistics") + Gap + bracket + Gap + QStringLiteral("Count: %1").arg(primes.size())
                    + Gap + QStringLiteral("Number of Pairs: %1").arg(pairs.size());
    if (pairs.isEmpty())
        listing.pair = QStringLiteral("No Pairs.");
    else
        listing.pair =
            (pairs.size() == 1 ? QStringLiteral("Pair of Twin Primes:") : QStringLiteral("Pairs of Twin Primes:"))
            + QStringLiteral("\r\n") + pairs.join(QString());
    return listing;
}

} // namespace testsupport
