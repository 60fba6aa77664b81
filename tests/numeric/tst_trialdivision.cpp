#include "numeric/EmulatedKernels.h"
#include "numeric/KernelHooks.h"
#include "numeric/TrialDivision.h"

#include <QRandomGenerator>
#include <QtTest>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

using namespace numeric;

namespace {

// A row's entry point: one kernel alone, natively or through its emulated
// build, or the dispatched hasDivisorUpTo.
struct Path {
    const char* name = "";
    std::optional<DivisionKernel> kernel; // none: dispatched
    bool (*emulated)(Int32 c, Int32 bound) = nullptr;
    // Why its rows are skipped; empty where they run.
    QByteArray missing;
};

bool hasDivisor(const Path& path, Int32 c, Int32 bound)
{
    if (path.emulated)
        return path.emulated(c, bound);
    return path.kernel ? hasDivisorUpTo(*path.kernel, c, bound) : hasDivisorUpTo(c, bound);
}

// QUORIN_EMULATED_ONLY=1 keeps the rows of the kernels that have an emulated
// build, run through it also where the CPU has the kernel: so that a CPU
// with the instruction set proves the emulation too.
bool emulatedOnly()
{
    return qEnvironmentVariableIntValue("QUORIN_EMULATED_ONLY") != 0;
}

// Every kernel of the table, then the dispatched path. A kernel the CPU or
// build lacks runs through its emulated build where there is one.
const std::vector<Path>& allPaths()
{
    static const std::vector<Path> paths = [] {
        std::vector<Path> result;
        for (const testing::KernelInfo& info : testing::kernels()) {
            Path path{info.name, info.kernel};
            for (const testing::EmulatedKernel& emulated : testing::emulatedKernels()) {
                if (std::strcmp(emulated.name, info.name) == 0 && (emulatedOnly() || !info.supported))
                    path.emulated = emulated.hasDivisorUpTo;
            }
            if (emulatedOnly() && !path.emulated)
                continue;
            if (!info.supported && !path.emulated)
                path.missing = QByteArray("this CPU or build lacks ") + info.requirement;
            result.push_back(path);
        }
        if (!emulatedOnly())
            result.push_back({"dispatched"});
        return result;
    }();
    return paths;
}

// One row per path.
void addPathRows()
{
    QTest::addColumn<Path>("path");
    for (const Path& path : allPaths())
        QTest::newRow(path.name) << path;
}

// Under an emulator, which runs the vector code about a hundred times slower,
// QUORIN_TRIAL_DIVISION_SCALE=N divides every size by N: the same cases,
// fewer of them.
int scaled(int size)
{
    static const int divisor = std::max(qEnvironmentVariableIntValue("QUORIN_TRIAL_DIVISION_SCALE"), 1);
    return std::max(size / divisor, std::min(size, 64));
}

// Columns path and size; the plain loop gets the smaller size where its
// slowness would stretch the run.
void addPathRows(int plainSize, int vectorSize)
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<int>("size");
    for (const Path& path : allPaths())
        QTest::newRow(path.name) << path << scaled(path.kernel == DivisionKernel::Plain ? plainSize : vectorSize);
}

// The reference answers come from smallest prime factors, found by a sieve
// and by division by primes only: nothing the kernels share.
constexpr Int32 SieveLimit = 1000000;
constexpr Int32 LargestRootBound = 46341; // RootBound(INT_MAX)

class Reference {
public:
    Reference()
        : m_smallestFactor(SieveLimit + 1, 0)
    {
        for (Int32 n = 2; n <= SieveLimit; ++n) {
            if (m_smallestFactor[n] != 0)
                continue;
            if (n <= LargestRootBound)
                m_primes.push_back(n);
            for (qint64 multiple = qint64(n) * n; multiple <= SieveLimit; multiple += n) {
                if (m_smallestFactor[multiple] == 0)
                    m_smallestFactor[multiple] = n;
            }
            m_smallestFactor[n] = n;
        }
    }

    Int32 smallestPrimeFactor(Int32 n) const
    {
        if (n <= SieveLimit)
            return m_smallestFactor[n];
        for (const Int32 p : m_primes) {
            if (qint64(p) * p > n)
                break;
            if (n % p == 0)
                return p;
        }
        return n;
    }

    bool isPrime(Int32 n) const { return n >= 2 && smallestPrimeFactor(n) == n; }

    // Whether some d in 2..bound divides n.
    bool hasDivisor(Int32 n, Int32 bound) const { return smallestPrimeFactor(n) <= bound; }

    Int32 largestPrimeAtMost(Int32 n) const
    {
        while (!isPrime(n))
            --n;
        return n;
    }

    Int32 nextPrime(Int32 n) const
    {
        do
            ++n;
        while (!isPrime(n));
        return n;
    }

    const std::vector<Int32>& primesUpToLargestRootBound() const { return m_primes; }

    // The smallest prime factor of each of lower..upper, lower >= 2, sieved by
    // the primes up to the root.
    std::vector<Int32> smallestPrimeFactors(Int32 lower, Int32 upper) const
    {
        std::vector<Int32> factors(size_t(upper - lower) + 1, 0);
        for (const Int32 p : m_primes) {
            if (qint64(p) * p > upper)
                break;
            const qint64 start = std::max(qint64(p) * p, (qint64(lower) + p - 1) / p * p);
            for (qint64 multiple = start; multiple <= upper; multiple += p) {
                if (factors[size_t(multiple - lower)] == 0)
                    factors[size_t(multiple - lower)] = p;
            }
        }
        for (size_t i = 0; i < factors.size(); ++i) {
            if (factors[i] == 0)
                factors[i] = Int32(lower + qint64(i));
        }
        return factors;
    }

private:
    std::vector<Int32> m_smallestFactor;
    std::vector<Int32> m_primes;
};

const Reference& reference()
{
    static const Reference instance;
    return instance;
}

struct Case {
    Int32 c;
    Int32 bound;
    bool hasDivisor;
};

Case referenceCase(Int32 c, Int32 bound)
{
    return {c, bound, reference().hasDivisor(c, bound)};
}

// Collects one test's disagreements with the reference and names the first few.
class Disagreements {
public:
    explicit Disagreements(const Path& path)
        : m_path(path)
    {
    }

    void check(const Case& expected)
    {
        if (hasDivisor(m_path, expected.c, expected.bound) == expected.hasDivisor)
            return;
        if (m_examples.size() < 5) {
            m_examples << QStringLiteral("c %1, bound %2: expected %3")
                              .arg(expected.c)
                              .arg(expected.bound)
                              .arg(expected.hasDivisor ? "a divisor" : "none");
        }
        ++m_count;
    }

    void check(Int32 c, Int32 bound) { check(referenceCase(c, bound)); }

    bool none() const { return m_count == 0; }
    QString summary() const
    {
        return QStringLiteral("%1 disagreements, e.g. %2").arg(m_count).arg(m_examples.join("; "));
    }

private:
    Path m_path;
    QStringList m_examples;
    qint64 m_count = 0;
};

// Random candidates up to INT_MAX, each with its root bound and with a random
// smaller bound. Answered once: the reference is slow on large primes.
const std::vector<Case>& randomCases()
{
    static const std::vector<Case> cases = [] {
        std::vector<Case> result;
        QRandomGenerator random(20240611);
        for (int i = 0; i < 300000; ++i) {
            const Int32 c = Int32(random.bounded(qint64(2), qint64(INT_MAX) + 1));
            const Int32 root = RootBound(c);
            result.push_back(referenceCase(c, root));
            result.push_back(referenceCase(c, Int32(random.bounded(root + 1))));
        }
        return result;
    }();
    return cases;
}

// p * q with p the smallest prime factor: q the largest prime that keeps the
// product within the limit, which makes c / p as large as it gets, and q
// either side of the quotients where a vector kernel changes its method: 2^21
// and 2^22, where the floats take over from doubles (c / d < 2^21 from
// d = (c >> 21) + 1 on without a fused multiply-add, 2^22 with one); 2^20 and
// 2^23 as well, where a threshold one bit off would land, and 2^12 to 2^14,
// where a float estimate without a table would need refining.
struct FactorAndProduct {
    Int32 p;
    Int32 c;
};

const std::vector<FactorAndProduct>& productsWithLargeCofactors()
{
    static const std::vector<FactorAndProduct> products = [] {
        const Reference& ref = reference();
        std::vector<FactorAndProduct> result;
        for (const Int32 limit : {214749263, INT_MAX}) {
            for (const Int32 p : ref.primesUpToLargestRootBound()) {
                if (qint64(p) * p > limit)
                    break;
                result.push_back({p, p * ref.largestPrimeAtMost(limit / p)});
            }
        }
        for (const int bits : {12, 13, 14, 20, 21, 22, 23}) {
            const Int32 below = ref.largestPrimeAtMost(1 << bits);
            const Int32 above = ref.nextPrime(1 << bits);
            for (const Int32 q : {ref.largestPrimeAtMost(below - 1), below, above, ref.nextPrime(above)}) {
                for (const Int32 p : ref.primesUpToLargestRootBound()) {
                    if (p >= q || qint64(p) * q > INT_MAX)
                        break;
                    result.push_back({p, p * q});
                }
            }
        }
        return result;
    }();
    return products;
}

// Candidates up to the limit whose smallest prime factor p lies just below its
// root: squares, products of neighbouring primes, and p times the largest prime
// that keeps the product within the limit.
std::vector<Int32> productsNearTheRoot(Int32 limit)
{
    const Reference& ref = reference();
    std::vector<Int32> products;
    for (Int32 p = ref.nextPrime(std::max(1, RootBound(limit) - 60)); qint64(p) * p <= limit; p = ref.nextPrime(p)) {
        products.push_back(p * p);
        if (const qint64 product = qint64(p) * ref.nextPrime(p); product <= limit)
            products.push_back(Int32(product));
        products.push_back(p * ref.largestPrimeAtMost(limit / p));
    }
    return products;
}

std::vector<Int32> candidatesForBoundRuns()
{
    std::vector<Int32> candidates;
    for (Int32 c = 2; c <= 3000; ++c)
        candidates.push_back(c);
    for (const Int32 c : {999983, 1000001, 9999991, 214748293, 214749239, 214749263, 1073741824, 2147117569, 2147395600,
                          2147483646, INT_MAX})
        candidates.push_back(c);
    return candidates;
}

// The state components of the vector registers' upper halves that are in
// use (not known zero) on this core: ymm0-15's upper 128 bits and zmm0-15's
// upper 256, as XGETBV(1) reports them. None where the CPU cannot say.
std::optional<unsigned> upperHalvesInUse()
{
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE))
        return std::nullopt;
    if (!__get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) || !(eax & (1u << 2)))
        return std::nullopt;
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    (void)high;
    constexpr unsigned YmmUpper = 1u << 2, ZmmUpper = 1u << 6;
    return low & (YmmUpper | ZmmUpper);
#else
    return std::nullopt;
#endif
}

} // namespace

class TrialDivisionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyCandidateUpToAMillion_data();
    void everyCandidateUpToAMillion();
    void randomCandidates_data();
    void randomCandidates();
    void productsOfPrimesNearTheRootBound_data();
    void productsOfPrimesNearTheRootBound();
    void everyPrimeFactorIsFoundAtItsOwnBound_data();
    void everyPrimeFactorIsFoundAtItsOwnBound();
    void productsOfTwoPrimesBelowTwoToThe24_data();
    void productsOfTwoPrimesBelowTwoToThe24();
    void everyCandidateJustBelowTwoToThe31_data();
    void everyCandidateJustBelowTwoToThe31();
    void squaresOfPrimes_data();
    void squaresOfPrimes();
    void primesWhoseFirstFloatLaneWouldMatch_data();
    void primesWhoseFirstFloatLaneWouldMatch();
    void boundsBelowTheRootBound_data();
    void boundsBelowTheRootBound();
    void knownPrimeCounts_data();
    void knownPrimeCounts();
    void dispatchRunsTheFastestKernel();
    void kernelsReturnWithTheUpperHalvesClear();
};

void TrialDivisionTest::initTestCase()
{
    // Builds the reference before the first row.
    QCOMPARE(reference().primesUpToLargestRootBound().back(), 46337);
    // Named in the log, so that a run shows which rows were emulated.
    for (const Path& path : allPaths()) {
        if (path.emulated) {
            qInfo("emulated: %s (%s)", path.name,
                  emulatedOnly()
                      ? "QUORIN_EMULATED_ONLY"
                      : qPrintable(QByteArray("this CPU lacks ") + testing::kernelInfo(*path.kernel).requirement));
        }
    }
    if (emulatedOnly() && allPaths().empty())
        QFAIL("QUORIN_EMULATED_ONLY is set, but this build has no emulated kernel (libsimde-dev)");
}

void TrialDivisionTest::everyCandidateUpToAMillion_data()
{
    addPathRows(200000, SieveLimit);
}

void TrialDivisionTest::everyCandidateUpToAMillion()
{
    QFETCH(Path, path);
    QFETCH(int, size);
    if (!path.missing.isEmpty())
        QSKIP(path.missing.constData());
    Disagreements disagreements(path);
    for (Int32 c = 2; c <= size; ++c)
        disagreements.check(c, RootBound(c));
    QVERIFY2(disagreements.none(), qPrintable(disagreements.summary()));
}

void TrialDivisionTest::randomCandidates_data()
{
    addPathRows(20000, 300000);
}

void TrialDivisionTest::randomCandidates()
{
    QFETCH(Path, path);
    QFETCH(int, size);
    if (!path.missing.isEmpty())
        QSKIP(path.missing.constData());
    const std::vector<Case>& cases = randomCases();
    Disagreements disagreements(path);
    for (size_t i = 0; i < std::min(cases.size(), size_t(2 * size)); ++i)
        disagreements.check(cases[i]);
    QVERIFY2(disagreements.none(), qPrintable(disagreements.summary()));
}

void TrialDivisionTest::productsOfPrimesNearTheRootBound_data()
{
    addPathRows();
}

void TrialDivisionTest::productsOfPrimesNearTheRootBound()
{
    QFETCH(Path, path);
    if (!path.missing.isEmpty())
        QSKIP(path.missing.constData());
    Disagreements disagreements(path);
    // The last candidates with root bounds 40, 100 and 1000, the largest
    // endpoint of a count and INT_MAX.
    for (const Int32 limit : {1640, 10100, 1001000, 214749263, INT_MAX}) {
        for (const Int32 c : productsNearTheRoot(limit)) {
            const Int32 p = reference().smallestPrimeFactor(c);
            disagreements.check(c, p - 1);
            disagreements.check(c, p);
            disagreements.check(c, RootBound(c));
        }
    }
    // The largest primes the count and the type reach.
    for (const Int32 prime : {214749239, INT_MAX})
        disagreements.check(prime, RootBound(prime));
    QVERIFY2(disagreements.none(), qPrintable(disagreements.summary()));
}

void TrialDivisionTest::everyPrimeFactorIsFoundAtItsOwnBound_data()
{
    addPathRows(5000, LargestRootBound);
}

void TrialDivisionTest::everyPrimeFactorIsFoundAtItsOwnBound()
{
    // Large quotients in every lane and on both sides of the precision switch.
    QFETCH(Path, path);
    QFETCH(int, size);
    if (!path.missing.isEmpty())
        QSKIP(path.missing.constData());
    Disagreements disagreements(path);
    for (const FactorAndProduct& product : productsWithLargeCofactors()) {
        if (product.p > size)
            continue;
        disagreements.check({product.c, product.p - 1, false});
        disagreements.check({product.c, product.p, true});
    }
    QVERIFY2(disagreements.none(), qPrintable(disagreements.summary()));
}

void TrialDivisionTest::productsOfTwoPrimesBelowTwoToThe24_data()
{
    addPathRows(300, LargestRootBound);
}

void TrialDivisionTest::productsOfTwoPrimesBelowTwoToThe24()
{
    // p * q for primes p <= q < 2^15: every smallest factor p with every
    // quotient q up to 2^15, all of c exact in a float, where a quotient's
    // low bits would first show a reciprocal off by one ulp.
    QFETCH(Path, path);
    QFETCH(int, size);
    if (!path.missing.isEmpty())
        QSKIP(path.missing.constData());
    const std::vector<Int32>& primes = reference().primesUpToLargestRootBound();
    Disagreements disagreements(path);
    for (size_t i = 0; i < primes.size() && primes[i] <= size; ++i) {
        const Int32 p = primes[i];
        for (size_t j = i; j < primes.size() && primes[j] < (1 << 15) && p * primes[j] < (1 << 24); ++j) {
            disagreements.check({p * primes[j], p - 1, false});
            disagreements.check({p * primes[j], p, true});
        }
    }
    QVERIFY2(disagreements.none(), qPrintable(disagreements.summary()));
}

void TrialDivisionTest::everyCandidateJustBelowTwoToThe31_data()
{
    addPathRows(1 << 12, 1 << 20);
}

void TrialDivisionTest::everyCandidateJustBelowTwoToThe31()
{
    // The largest quotients and the most divisors, every prime with its
    // whole root bound.
    QFETCH(Path, path);
    QFETCH(int, size);
    if (!path.missing.isEmpty())
        QSKIP(path.missing.constData());
    const Int32 lower = INT_MAX - size + 1;
    const std::vector<Int32> factors = reference().smallestPrimeFactors(lower, INT_MAX);
    Disagreements disagreements(path);
    for (int i = 0; i < size; ++i) {
        const Int32 c = lower + i;
        const Int32 root = RootBound(c);
        disagreements.check({c, root, factors[size_t(i)] <= root});
    }
    QVERIFY2(disagreements.none(), qPrintable(disagreements.summary()));
}

void TrialDivisionTest::squaresOfPrimes_data()
{
    addPathRows(5000, LargestRootBound);
}

void TrialDivisionTest::squaresOfPrimes()
{
    // p * p has no divisor below its root p, which is the last one tried.
    QFETCH(Path, path);
    QFETCH(int, size);
    if (!path.missing.isEmpty())
        QSKIP(path.missing.constData());
    Disagreements disagreements(path);
    for (const Int32 p : reference().primesUpToLargestRootBound()) {
        if (p > size)
            break;
        disagreements.check({p * p, p - 1, false});
        disagreements.check({p * p, p, true});
    }
    QVERIFY2(disagreements.none(), qPrintable(disagreements.summary()));
}

void TrialDivisionTest::primesWhoseFirstFloatLaneWouldMatch_data()
{
    addPathRows();
}

void TrialDivisionTest::primesWhoseFirstFloatLaneWouldMatch()
{
    // Primes with c / (first - 1) just past 2^22, first the divisor where a
    // vector kernel's floats begin: a float lane for first - 1, which the
    // doubles have tried, would have a quotient past what floats hold, and
    // for these its rounded low bits times first - 1 equal c's. A kernel
    // that kept that lane in its first block called them composite.
    QFETCH(Path, path);
    if (!path.missing.isEmpty())
        QSKIP(path.missing.constData());
    Disagreements disagreements(path);
    for (const Int32 c : {273416161, 276168727, 541589617, 544866317, 809762791, 811073579, 1078591483, 1080295663,
                          1348599887, 1350565829, 1614938411, 1619001287, 1883766407, 1887043657})
        disagreements.check(c, RootBound(c));
    QVERIFY2(disagreements.none(), qPrintable(disagreements.summary()));
}

void TrialDivisionTest::boundsBelowTheRootBound_data()
{
    addPathRows();
}

void TrialDivisionTest::boundsBelowTheRootBound()
{
    // Callers may pass any bound up to the root bound; below 2 none is tried.
    QFETCH(Path, path);
    if (!path.missing.isEmpty())
        QSKIP(path.missing.constData());
    Disagreements disagreements(path);
    for (const Int32 c : candidatesForBoundRuns()) {
        const Int32 root = RootBound(c);
        // The large candidates take every bound through their doubles,
        // which a kernel may run on to a block boundary (below 1100 on all).
        const Int32 low = c > 3000 ? 1100 : 40;
        for (Int32 bound = -1; bound <= std::min(root, low); ++bound)
            disagreements.check(c, bound);
        for (Int32 bound = std::max(low + 1, root - 40); bound <= root; ++bound)
            disagreements.check(c, bound);
    }
    QVERIFY2(disagreements.none(), qPrintable(disagreements.summary()));
}

void TrialDivisionTest::knownPrimeCounts_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("last");
    QTest::newRow("to 30, where 2, 3 and 5 need the root bound") << 2 << 30 << 10 << 29;
    QTest::newRow("pi(10^6)") << 2 << 1000000 << 78498 << 999983;
    QTest::newRow("last thousand of the count") << 214748264 << 214749263 << 48 << 214749239;
}

void TrialDivisionTest::knownPrimeCounts()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, count);
    QFETCH(int, last);
    int primes = 0;
    Int32 lastPrime = 0;
    for (Int32 c = lower; c <= upper; ++c) {
        if (isPrimeByTrialDivision(c)) {
            ++primes;
            lastPrime = c;
        }
    }
    QCOMPARE(primes, count);
    QCOMPARE(lastPrime, last);
}

void TrialDivisionTest::dispatchRunsTheFastestKernel()
{
    // QUORIN_EXPECTED_KERNEL names the kernel this CPU must get, as its
    // rows are named ("avx2"), so that a run under an emulated CPU checks
    // the choice itself, not only the kernels.
    QVERIFY(isPrimeByTrialDivision(214749239));
    const char* dispatched = testing::kernelInfo(testing::dispatchedKernel()).name;
    QCOMPARE(dispatched, testing::kernelInfo(fastestSupportedKernel()).name);
    const QByteArray expected = qgetenv("QUORIN_EXPECTED_KERNEL");
    if (!expected.isEmpty())
        QCOMPARE(dispatched, expected.constData());
}

void TrialDivisionTest::kernelsReturnWithTheUpperHalvesClear()
{
    // A kernel that returns with the upper halves in use makes every SSE
    // instruction after it, its caller's and the rest of the program's,
    // wait on them: several times slower on some cores. Every kernel this
    // CPU runs natively, and the dispatched path; no rows, since a CPU or
    // emulator that cannot tell skips the whole.
    if (!upperHalvesInUse())
        QSKIP("this CPU does not report which registers are in use (XGETBV 1)");
    // Ending in each of a kernel's ranges: a lone block, the doubles, the
    // first float block, the blocks, the upper half.
    struct Candidate {
        Int32 c;
        const char* where;
    };
    const Candidate candidates[] = {
        {7, "a root bound inside the first block"},
        {214749263, "a factor among the doubles"},
        {101 * 2126203, "a factor in the first float block"},
        {1000003, "a prime with a short root bound"},
        {214749239, "a prime with a long root bound"},
        {46337 * 46309, "a factor at the end of a long root bound"},
    };
    for (const Path& path : allPaths()) {
        if (!path.missing.isEmpty() || path.emulated)
            continue;
        for (const Candidate& candidate : candidates) {
            hasDivisor(path, candidate.c, RootBound(candidate.c));
            const unsigned inUse = *upperHalvesInUse();
            QVERIFY2(inUse == 0, qPrintable(QStringLiteral("%1, after %2 (%3): components 0x%4 in use")
                                                .arg(path.name)
                                                .arg(candidate.c)
                                                .arg(candidate.where)
                                                .arg(inUse, 0, 16)));
        }
    }
}

QTEST_GUILESS_MAIN(TrialDivisionTest)
#include "tst_trialdivision.moc"
