#include "numeric/Numeric.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace numeric {

const char* RuntimeError::what() const noexcept
{
    switch (m_number) {
    case Overflow: return "Overflow";
    case TypeMismatch: return "Type mismatch";
    default: return "Run-time error";
    }
}

namespace {

// A numeral as read from a text: its significant digits and where the
// decimal point falls, so that conversions can be exact.
struct Numeral {
    bool negative = false;
    std::string digits;  // integer digits followed by fraction digits
    long long scale = 0; // value = digits * 10^scale
    qsizetype end = 0;   // index just past the numeral
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Exponents beyond this only ever mean "far outside 32 bits" or "zero".
constexpr long long ExponentCap = 100000;

// Reads the numeral starting at `pos` (after leading blanks); false when
// there is none there.
bool readNumeral(const QString& text, qsizetype pos, Numeral& out)
{
    const qsizetype n = text.size();
    while (pos < n && isBlank(text[pos]))
        ++pos;
    if (pos < n && (text[pos] == u'+' || text[pos] == u'-')) {
        out.negative = text[pos] == u'-';
        ++pos;
    }
    qsizetype digitCount = 0;
    while (pos < n && isDigit(text[pos])) {
        out.digits.push_back(char(text[pos].unicode()));
        ++pos;
        ++digitCount;
    }
    if (pos < n && text[pos] == u'.') {
        qsizetype after = pos + 1;
        qsizetype fraction = 0;
        while (after < n && isDigit(text[after])) {
            out.digits.push_back(char(text[after].unicode()));
            ++after;
            ++fraction;
        }
        if (digitCount + fraction > 0) {
            pos = after;
            digitCount += fraction;
            out.scale = -fraction;
        }
    }
    if (digitCount == 0)
        return false;
    if (pos < n && (text[pos] == u'e' || text[pos] == u'E')) {
        qsizetype after = pos + 1;
        bool negativeExponent = false;
        if (after < n && (text[after] == u'+' || text[after] == u'-')) {
            negativeExponent = text[after] == u'-';
            ++after;
        }
        if (after < n && isDigit(text[after])) {
            long long exponent = 0;
            while (after < n && isDigit(text[after])) {
                exponent = std::min(ExponentCap, exponent * 10 + (text[after].unicode() - u'0'));
                ++after;
            }
            out.scale += negativeExponent ? -exponent : exponent;
            pos = after;
        }
    }
    // Leading zeros carry no value; keeping them out keeps the lengths honest.
    const auto first = out.digits.find_first_not_of('0');
    out.digits.erase(0, first == std::string::npos ? out.digits.size() : first);
    out.end = pos;
    return true;
}

// The integer nearest to the numeral, halves to even, or Overflow.
Int32 roundedValue(const Numeral& numeral)
{
    if (numeral.digits.empty())
        return 0;
    const long long length = static_cast<long long>(numeral.digits.size());
    const long long integerDigits = length + numeral.scale;
    if (integerDigits > 10)
        throw RuntimeError(Overflow);

    long long magnitude = 0;
    for (long long i = 0; i < integerDigits; ++i)
        magnitude = magnitude * 10 + (i < length ? numeral.digits[size_t(i)] - '0' : 0);

    if (integerDigits < length) {
        const long long firstFraction = std::max(0LL, integerDigits);
        // The leading fraction digit is 0 when the value lies below 0.1.
        const char head = integerDigits >= 0 ? numeral.digits[size_t(firstFraction)] : '0';
        const bool restNonZero = numeral.digits.find_first_not_of('0', size_t(firstFraction) + 1) != std::string::npos;
        if (head > '5' || (head == '5' && (restNonZero || magnitude % 2 != 0)))
            ++magnitude;
    }
    const long long limit = numeral.negative ? 2147483648LL : 2147483647LL;
    if (magnitude > limit)
        throw RuntimeError(Overflow);
    return static_cast<Int32>(numeral.negative ? -magnitude : magnitude);
}

} // namespace

Int32 TextToLong(const QString& text)
{
    Numeral numeral;
    if (!readNumeral(text, 0, numeral))
        throw RuntimeError(TypeMismatch);
    qsizetype pos = numeral.end;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos != text.size())
        throw RuntimeError(TypeMismatch);
    return roundedValue(numeral);
}

double LeadingValue(const QString& text)
{
    // Any character outside Latin-1 ends a numeral, and so does its stand-in.
    const QByteArray latin1 = text.toLatin1();
    const char* pos = latin1.cbegin();
    const char* const end = latin1.cend();
    while (pos != end && (*pos == ' ' || *pos == '\t'))
        ++pos;
    bool negative = false;
    if (pos != end && (*pos == '+' || *pos == '-')) {
        negative = *pos == '-';
        ++pos;
    }
    // from_chars also reads "inf" and "nan", which are no numerals here.
    auto digitAt = [&](const char* at) { return at != end && *at >= '0' && *at <= '9'; };
    if (!digitAt(pos) && !(pos != end && *pos == '.' && digitAt(pos + 1)))
        return 0.0;
    double value = 0.0;
    if (std::from_chars(pos, end, value).ec == std::errc::result_out_of_range) {
        // Beyond a double's range: decided by where the decimal point falls.
        Numeral numeral;
        readNumeral(text, 0, numeral);
        const long long magnitude = static_cast<long long>(numeral.digits.size()) + numeral.scale;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (value == 0.0)
        return 0.0; // "-0" is plain 0
    return negative ? -value : value;
}

void raise(Int32 number)
{
    throw RuntimeError(number);
}

} // namespace numeric
