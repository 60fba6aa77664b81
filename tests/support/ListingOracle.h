#pragma once

// An oracle for the prime list window, independent of the program's code:
// the three texts a listing of given primes shows, written from their
// description.

#include <QList>
#include <QString>

namespace testsupport {

struct Listing {
    QString result;
    QString count;
    QString pair;
};

extern const QString NoPrimes;

Listing expectedListing(const QList<int>& primes, bool disjoined);

} // namespace testsupport
