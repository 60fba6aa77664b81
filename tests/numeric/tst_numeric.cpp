/*
 * Checks the conversion, rounding, root and checked arithmetic functions, then the trap that turns
 * their exceptions into messages. The conversion tests are tables in which a row gives either a
 * value or an error number, and errorOf turns a thrown RuntimeError into such a number so that
 * both fit one comparison. The root bound is also compared with a separate integer calculation
 * over a large range. The trap tests pass a reporting function that records the message, which
 * shows which trap answered and whether the code after the error still ran.
 */
#include "numeric/ErrorTrap.h"
#include "numeric/Numeric.h"

#include <QRandomGenerator>
#include <QtTest>

#include <climits>
#include <cmath>
#include <new>
#include <stdexcept>

using namespace numeric;

namespace {

// -1 stands for "no error"; a row either gives a value or this error.
constexpr Int32 NoError = -1;

// Catches RuntimeError alone. Another kind of exception passes through and fails the test, so it
// cannot be mistaken for a number in the table.
Int32 errorOf(auto&& call)
{
    try {
        call();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return NoError;
}

// Needs n of 0 or more. The floating-point root is only a first guess, which the two loops move
// down or up to the exact integer part. The products are taken in 64 bits because 46341 squared is
// 2147488281, already more than a 32-bit integer holds.
Int32 integerSquareRoot(Int32 n)
{
    auto root = static_cast<Int32>(std::sqrt(static_cast<double>(n)));
    while (qint64(root) * root > n)
        --root;
    while (qint64(root + 1) * (root + 1) <= n)
        ++root;
    return root;
}

// What a guarded handler lets fly.
enum class Thrown { Overflow, TypeMismatch, NotARuntimeError, LogicError, NotAStandardException };

} // namespace

// Needed to carry the enum through a data column, and placed at global scope as the macro
// requires.
Q_DECLARE_METATYPE(Thrown)

class NumericTest : public QObject {
    Q_OBJECT
private slots:
    void textToLong_data();
    void textToLong();
    void leadingValue_data();
    void leadingValue();
    void roundToLong_data();
    void roundToLong();
    void rootBound_data();
    void rootBound();
    void rootBoundIsTheNearestIntegerToTheRoot();
    void checkedArithmeticKeepsTheTargetOnOverflow();
    void errorTrapReportsThroughTheNearestTrap();
    void errorTrapTellsOverflowFromOtherErrors_data();
    void errorTrapTellsOverflowFromOtherErrors();
    void errorTrapTellsADeveloperOfABug();
};

// Rows with an error carry 0 as a filler in the value column, which textToLong() does not compare.
void NumericTest::textToLong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("error");

    QTest::newRow("zero") << "0" << 0 << NoError;
    QTest::newRow("leading zeros") << "000000007" << 7 << NoError;
    QTest::newRow("0012") << "0012" << 12 << NoError;
    QTest::newRow("largest") << "2147483647" << INT_MAX << NoError;
    QTest::newRow("smallest") << "-2147483648" << INT_MIN << NoError;
    QTest::newRow("many leading zeros") << "00000000000000000000000005" << 5 << NoError;
    QTest::newRow("blanks around") << " \t42  " << 42 << NoError;
    QTest::newRow("plus sign") << "+5" << 5 << NoError;
    QTest::newRow("minus sign") << "-50" << -50 << NoError;
    // A tie goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. The slightest excess
    // decides otherwise: 2.500001 gives 3.
    QTest::newRow("half to even down") << "2.5" << 2 << NoError;
    QTest::newRow("half to even up") << "3.5" << 4 << NoError;
    QTest::newRow("negative half") << "-2.5" << -2 << NoError;
    QTest::newRow("just above half") << "2.500001" << 3 << NoError;
    QTest::newRow("half with trailing zeros") << "2.5000" << 2 << NoError;
    QTest::newRow("below half") << "7.49999" << 7 << NoError;
    QTest::newRow("fraction only") << ".5" << 0 << NoError;
    QTest::newRow("trailing point") << "7." << 7 << NoError;
    QTest::newRow("exponent") << "1e3" << 1000 << NoError;
    QTest::newRow("signed exponent") << "1E+2" << 100 << NoError;
    QTest::newRow("negative exponent") << "25e-1" << 2 << NoError;
    // The exponent itself is too big for a 32-bit integer. The value is nevertheless a valid
    // numeral close to zero, so the result is 0 and not an error.
    QTest::newRow("tiny") << "1e-99999999999" << 0 << NoError;
    // Halfway between -2147483648 and -2147483649. The even neighbour is the first, so rounding
    // brings the value back into range.
    QTest::newRow("rounds into range") << "-2147483648.5" << INT_MIN << NoError;

    QTest::newRow("one past largest") << "2147483648" << 0 << Overflow;
    QTest::newRow("one past smallest") << "-2147483649" << 0 << Overflow;
    QTest::newRow("eleven digits") << "99999999999" << 0 << Overflow;
    // The mirror case: the even neighbour of this tie is 2147483648, one past the largest, so
    // rounding pushes it out of range.
    QTest::newRow("rounds out of range") << "2147483647.5" << 0 << Overflow;
    QTest::newRow("big exponent") << "1e10" << 0 << Overflow;
    QTest::newRow("huge exponent") << "1e99999999999" << 0 << Overflow;

    QTest::newRow("empty") << "" << 0 << TypeMismatch;
    QTest::newRow("blank") << " " << 0 << TypeMismatch;
    QTest::newRow("letters") << "abc" << 0 << TypeMismatch;
    QTest::newRow("trailing letter") << "12a" << 0 << TypeMismatch;
    QTest::newRow("thousands separator") << "1,000" << 0 << TypeMismatch;
    QTest::newRow("inner blank") << "1 2" << 0 << TypeMismatch;
    QTest::newRow("two signs") << "--5" << 0 << TypeMismatch;
    QTest::newRow("sign only") << "-" << 0 << TypeMismatch;
    QTest::newRow("point only") << "." << 0 << TypeMismatch;
    QTest::newRow("exponent without digits") << "1e" << 0 << TypeMismatch;
    QTest::newRow("hexadecimal") << "0x10" << 0 << TypeMismatch;
    // Unicode counts this character as a decimal digit, and QChar::isDigit accepts it. Only the
    // ASCII digits are numerals here.
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << 0 << TypeMismatch;
    QTest::newRow("fullwidth digits") << QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92") << 0 << TypeMismatch;
}

void NumericTest::textToLong()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, error);
    Int32 result = 0;
    QCOMPARE(errorOf([&] { result = TextToLong(text); }), error);
    // After an error nothing was assigned, so there is no result to compare.
    if (error == NoError)
        QCOMPARE(result, value);
}

// Reads the numeral at the start of the text, ignores what follows and gives 0 when there is none.
// Text that TextToLong refuses, such as 12a or an empty string, therefore has a value here.
void NumericTest::leadingValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("nineteen zeros then 5") << "00000000000000000005" << 5.0;
    QTest::newRow("987") << "987" << 987.0;
    QTest::newRow("007") << "007" << 7.0;
    QTest::newRow("largest endpoint") << "214749263" << 214749263.0;
    QTest::newRow("ten nines") << "9999999999" << 9999999999.0;
    QTest::newRow("stops at a letter") << "12abc" << 12.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("leading blanks and sign") << "  -50" << -50.0;
    QTest::newRow("stops at a separator") << "1,000" << 1.0;
    QTest::newRow("fraction") << "2.5x" << 2.5;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // An e without digits is not part of the numeral, so reading stops before it and leaves 1.
    QTest::newRow("exponent without digits") << "1e" << 1.0;
    QTest::newRow("far below 32 bits") << "-1e10" << -1e10;
    QTest::newRow("beyond double") << "1e999" << qInf();
    QTest::newRow("four hundred digits") << QString(400, u'7') << qInf();
    // The value is 1e-401, below the smallest double, so it comes out as 0 in spite of its many
    // digits.
    QTest::newRow("tiny with many digits") << QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1") << 0.0;
    QTest::newRow("below double") << "-1e999" << -qInf();
    // Worth 1e390, which is still beyond the largest double (about 1.8e308) after the exponent has
    // been applied.
    QTest::newRow("many digits, negative exponent")
        << QStringLiteral("1") + QString(400, u'0') + QStringLiteral("e-10") << qInf();
    QTest::newRow("plus sign") << " +5" << 5.0;
    QTest::newRow("point then digits") << ".5" << 0.5;
    QTest::newRow("minus zero") << "-0" << 0.0;
    // Common text-to-double routines take inf and nan as numbers; here they are letters like any
    // others and give 0.
    QTest::newRow("infinity is no numeral") << "inf" << 0.0;
    QTest::newRow("nan is no numeral") << "nan" << 0.0;
    QTest::newRow("sign only") << "+" << 0.0;
    QTest::newRow("non-ascii digit") << QString(QChar(0x0663)) << 0.0;
}

void NumericTest::leadingValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(LeadingValue(text), value);
}

void NumericTest::roundToLong_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::addColumn<int>("error");

    QTest::newRow("2.5") << 2.5 << 2 << NoError;
    QTest::newRow("3.5") << 3.5 << 4 << NoError;
    QTest::newRow("-2.5") << -2.5 << -2 << NoError;
    QTest::newRow("-3.5") << -3.5 << -4 << NoError;
    // The largest double below one half. Adding 0.5 and cutting off the fraction would give 1,
    // because the sum itself rounds up to 1.
    QTest::newRow("just below half") << 0.49999999999999994 << 0 << NoError;
    QTest::newRow("whole") << 214749263.0 << 214749263 << NoError;
    // The limits apply to the rounded value: this input is above the largest integer but rounds
    // down to it, while 2147483647.5 rounds up and overflows.
    QTest::newRow("2147483647.4") << 2147483647.4 << INT_MAX << NoError;
    QTest::newRow("-2147483648.4") << -2147483648.4 << INT_MIN << NoError;
    QTest::newRow("2147483647.5") << 2147483647.5 << 0 << Overflow;
    QTest::newRow("-2147483649") << -2147483649.0 << 0 << Overflow;
    QTest::newRow("infinity") << qInf() << 0 << Overflow;
    QTest::newRow("minus infinity") << -qInf() << 0 << Overflow;
    // Comparisons with a NaN are false, so a test for too small or too large does not catch it. It
    // has to end as an overflow as well.
    QTest::newRow("not a number") << qQNaN() << 0 << Overflow;
}

void NumericTest::roundToLong()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QFETCH(int, error);
    Int32 result = 0;
    QCOMPARE(errorOf([&] { result = RoundToLong(value); }), error);
    if (error == NoError)
        QCOMPARE(result, rounded);
}

// The bound is the root rounded to the nearest integer, not cut off. The pairs 6 and 7 or 12 and
// 13 lie on the two sides of a change: the root of 12 is about 3.46 and gives 3, that of 13 about
// 3.61 and gives 4.
void NumericTest::rootBound_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("bound");
    const int rows[][2] = {{0, 0},
                           {1, 1},
                           {2, 1},
                           {3, 2},
                           {4, 2},
                           {6, 2},
                           {7, 3},
                           {12, 3},
                           {13, 4},
                           {99, 10},
                           {120, 11},
                           {999, 32},
                           {214749263, 14654},
                           {INT_MAX, 46341}};
    for (const auto& row : rows)
        QTest::addRow("%d", row[0]) << row[0] << row[1];
}

void NumericTest::rootBound()
{
    QFETCH(int, n);
    QFETCH(int, bound);
    QCOMPARE(RootBound(n), bound);
}

void NumericTest::rootBoundIsTheNearestIntegerToTheRoot()
{
    // The integer part of the root, or one more when n lies beyond
    // (r + 1/2)^2, that is n > r^2 + r.
    auto check = [](Int32 n) {
        const Int32 r = integerSquareRoot(n);
        // Works in whole numbers, as (r + 1/2)^2 is r^2 + r + 1/4. For 6, r is 2 and r^2 + r is 6,
        // not less than n, so 2 is expected; for 7 it is less, so 3 is.
        const Int32 expected = qint64(n) > qint64(r) * r + r ? r + 1 : r;
        if (RootBound(n) != expected)
            QFAIL(qPrintable(QStringLiteral("RootBound(%1) is %2, not %3").arg(n).arg(RootBound(n)).arg(expected)));
    };
    for (Int32 n = 0; n <= 1000000; ++n)
        check(n);
    // The fixed seed gives the same numbers in each run, so a failure can be repeated.
    QRandomGenerator random(20101001);
    for (int i = 0; i < 200000; ++i)
        check(Int32(random.bounded(quint32(INT_MAX)) + 1));
    // Tries the numbers next to a square and the last one that rounds down, near the top of the
    // range. The largest, 46340^2 + 46340 = 2147441940, still fits 32 bits, so these products need
    // no wider type.
    for (Int32 r = 46000; r <= 46340; ++r) {
        check(r * r - 1);
        check(r * r);
        check(r * r + r);
    }
}

void NumericTest::checkedArithmeticKeepsTheTargetOnOverflow()
{
    Int32 l = INT_MAX;
    // checkedIncrement changes its argument in place, so it must throw before it writes. The other
    // functions return their result, and the throw prevents the assignment.
    QCOMPARE(errorOf([&] { checkedIncrement(l); }), Overflow);
    QCOMPARE(l, INT_MAX);
    Int32 low = INT_MIN;
    QCOMPARE(errorOf([&] { low = checkedSubtract(low, Int32{1}); }), Overflow);
    QCOMPARE(low, INT_MIN);

    Int16 i = 32767;
    QCOMPARE(errorOf([&] { i = checkedAdd(i, Int16{1}); }), Overflow);
    QCOMPARE(i, Int16{32767});
    Int16 j = -32768;
    QCOMPARE(errorOf([&] { j = checkedSubtract(j, Int16{1}); }), Overflow);
    QCOMPARE(j, Int16{-32768});

    UInt8 b = 255;
    // b + 1 is computed as int and gives 256, not 0, so the check sees the value that does not
    // fit.
    QCOMPARE(errorOf([&] { b = checkedUInt8(b + 1); }), Overflow);
    QCOMPARE(b, UInt8{255});
    QCOMPARE(errorOf([&] { b = checkedUInt8(-1); }), Overflow);

    Int32 sum = 2147483000;
    // The sum is exactly the largest integer, 2147483647: the limit itself is no overflow.
    sum = checkedAdd(sum, Int32{647});
    QCOMPARE(sum, INT_MAX);
}

void NumericTest::errorTrapReportsThroughTheNearestTrap()
{
    const TrapMessages outerMessages{QStringLiteral("outer 6"), QStringLiteral("outer other")};
    const TrapMessages innerMessages{QStringLiteral("inner 6"), QStringLiteral("inner other")};
    QStringList steps;
    QStringList reports;
    auto report = [&](const QString& message) { reports << message; };

    // An unguarded procedure's overflow ends the guarded handler that called it.
    auto unguarded = [&] {
        // The steps before and after the failing line show how far the code got; the second one
        // must be missing from the list.
        steps << "unguarded before";
        Int32 l = INT_MAX;
        checkedIncrement(l);
        steps << "unguarded after";
    };
    // The trap returns true when the guarded code ran to its end and false when an error cut it
    // short.
    const bool completed = ErrorTrap(
        [&] {
            steps << "handler before";
            unguarded();
            steps << "handler after";
        },
        outerMessages, report);
    QVERIFY(!completed);
    QCOMPARE(steps, QStringList({"handler before", "unguarded before"}));
    QCOMPARE(reports, QStringList({"outer 6"}));

    // A guarded procedure reports its own error, and its caller carries on.
    steps.clear();
    reports.clear();
    const bool outerCompleted = ErrorTrap(
        [&] {
            // The inner trap deals with the error and returns normally, so the outer one sees
            // none: it reports nothing and returns true.
            ErrorTrap([&] { throw RuntimeError(Overflow); }, innerMessages, report);
            steps << "outer carried on";
        },
        outerMessages, report);
    QVERIFY(outerCompleted);
    QCOMPARE(steps, QStringList({"outer carried on"}));
    QCOMPARE(reports, QStringList({"inner 6"}));
}

void NumericTest::errorTrapTellsOverflowFromOtherErrors_data()
{
    QTest::addColumn<Thrown>("thrown");
    QTest::addColumn<QString>("message");
    QTest::newRow("overflow") << Thrown::Overflow << "6";
    QTest::newRow("type mismatch") << Thrown::TypeMismatch << "other";
    QTest::newRow("not a run-time error") << Thrown::NotARuntimeError << "other";
    QTest::newRow("a bug") << Thrown::LogicError << "other";
    QTest::newRow("not a standard exception") << Thrown::NotAStandardException << "other";
}

void NumericTest::errorTrapTellsOverflowFromOtherErrors()
{
    QFETCH(Thrown, thrown);
    QFETCH(QString, message);
    QString reported;
    ErrorTrap(
        [&] {
            switch (thrown) {
            // The two run-time errors come from real conversions, so this also shows that
            // TextToLong and the trap agree on the error number.
            case Thrown::Overflow: TextToLong(QStringLiteral("2147483648")); break;
            case Thrown::TypeMismatch: TextToLong(QStringLiteral("x")); break;
            case Thrown::NotARuntimeError: throw std::bad_alloc();
            // Derived from std::logic_error, and so a bug in the sense of the test below; the user
            // still gets the general message.
            case Thrown::LogicError: throw std::out_of_range("index 7");
            // An int has no standard base class, so only a catch for any type at all can stop it.
            case Thrown::NotAStandardException: throw 42;
            }
        },
        TrapMessages{QStringLiteral("6"), QStringLiteral("other")}, [&](const QString& m) { reported = m; });
    QCOMPARE(reported, message);
}

// A bug the user sees only as "Error." reaches a developer too: stderr
// names it with its type, once.
void NumericTest::errorTrapTellsADeveloperOfABug()
{
    const TrapMessages messages{QStringLiteral("6"), QStringLiteral("Error.")};
    QString reported;
    auto report = [&](const QString& m) { reported = m; };
    // Must come before the call that logs. It keeps the expected warning out of the output and
    // fails the test if this exact text does not appear.
    QTest::ignoreMessage(QtWarningMsg, "quorin-prime: an error trap met std::logic_error: a test's own");
    ErrorTrap([] { throw std::logic_error("a test's own"); }, messages, report);
    QCOMPARE(reported, QStringLiteral("Error."));
    // From here on a warning that names the type fails the test, so the second throw must stay
    // silent although its text differs.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("logic_error")));
    ErrorTrap([] { throw std::logic_error("again"); }, messages, report);
    // Run-time errors are the program's own answers, not bugs.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Follows the stricter pattern, under which any warning fails. An overflow must give the user
    // its message and log nothing.
    ErrorTrap([] { throw RuntimeError(Overflow); }, messages, report);
    QCOMPARE(reported, QStringLiteral("6"));
}

// Starts a QCoreApplication only, since nothing here needs a window.
QTEST_GUILESS_MAIN(NumericTest)
#include "tst_numeric.moc"
