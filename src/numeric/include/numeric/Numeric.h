#pragma once

// The number rules every calculator shares: three integer widths whose
// arithmetic is checked, the text conversions, one rounding rule and the
// trial-division bound. Leaving a width's range raises RuntimeError 6.

#include <QString>

#include <cmath>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace numeric {

using Int32 = std::int32_t; // entered numbers, endpoints, candidates, counts of a count
using Int16 = std::int16_t; // items found in one run, widths, modes and flags
using UInt8 = std::uint8_t; // exponents and their sums, digit counts

// Flags are 16-bit integers: True -1, False 0.
constexpr Int16 TrueFlag = -1;
constexpr Int16 FalseFlag = 0;

// Error numbers. The windows tell only Overflow apart from the rest.
constexpr Int32 Overflow = 6;
constexpr Int32 TypeMismatch = 13;

class RuntimeError : public std::exception {
public:
    explicit RuntimeError(Int32 number) noexcept
        : m_number(number)
    {
    }
    Int32 number() const noexcept { return m_number; }
    const char* what() const noexcept override;

private:
    Int32 m_number;
};

// Checked arithmetic on Int32 and Int16. The result is returned, so an
// assignment `x = checkedAdd(x, y)` leaves x as it was when the call throws.
template <class T, class Operation> T checked(T a, T b, Operation overflows)
{
    static_assert(std::is_same_v<T, Int32> || std::is_same_v<T, Int16>);
    T result;
    if (overflows(a, b, &result))
        throw RuntimeError(Overflow);
    return result;
}

template <class T> T checkedAdd(T a, T b)
{
    return checked(a, b, [](T x, T y, T* sum) { return __builtin_add_overflow(x, y, sum); });
}

template <class T> T checkedSubtract(T a, T b)
{
    return checked(a, b, [](T x, T y, T* difference) { return __builtin_sub_overflow(x, y, difference); });
}

template <class T> void checkedIncrement(T& value)
{
    value = checkedAdd(value, T{1});
}

// The only way to store into a UInt8: the value must lie in 0..255.
inline UInt8 checkedUInt8(int value)
{
    if (!std::in_range<UInt8>(value))
        throw RuntimeError(Overflow);
    return static_cast<UInt8>(value);
}

// Integer remainder (sign of the dividend) and truncating quotient. Every
// divisor is a trial divisor or a factor, so a divisor below 1 is a bug.
inline Int32 remainder(Int32 dividend, Int32 divisor)
{
    Q_ASSERT(divisor > 0);
    return dividend % divisor;
}
inline Int32 truncatingQuotient(Int32 dividend, Int32 divisor)
{
    Q_ASSERT(divisor > 0);
    return dividend / divisor;
}
// Both operands as doubles; exact whenever the divisor divides the dividend.
inline double floatQuotient(Int32 dividend, Int32 divisor)
{
    return static_cast<double>(dividend) / static_cast<double>(divisor);
}

// Strict conversion of a whole text. Accepts, around optional blanks, an
// optional sign, ASCII digits with an optional decimal fraction and an
// optional exponent ("12", "0012", " -7 ", "2.5", "1e3"); a fraction is
// rounded halves-to-even. Anything else raises TypeMismatch, a value
// outside 32 bits Overflow.
Int32 TextToLong(const QString& text);

// The value of the numeral the text begins with (same notation as
// TextToLong, leading blanks skipped), 0 when it begins with none.
// Never fails; a huge exponent gives an infinity.
double LeadingValue(const QString& text);

[[noreturn]] void raise(Int32 number);

// Nearest integer, halves to even; Overflow outside 32 bits or for NaN.
// Inline: every candidate of a count needs one.
inline Int32 RoundToLong(double value)
{
    // lrint rounds halves to even in the default rounding mode; it is
    // defined for what a long holds, which NaN and the infinities are not.
    if (!(std::fabs(value) < 4294967296.0))
        raise(Overflow);
    const long rounded = std::lrint(value);
    if (!std::in_range<Int32>(rounded))
        raise(Overflow);
    return static_cast<Int32>(rounded);
}

// RoundToLong of the square root: the last divisor trial division needs.
// Any n >= 0: 0 and 1 give themselves, below the first divisor, 2.
inline Int32 RootBound(Int32 n)
{
    Q_ASSERT(n >= 0);
    return RoundToLong(std::sqrt(static_cast<double>(n)));
}

inline QString NumberText(Int32 value)
{
    return QString::number(value);
}
inline QString NumberText(Int16 value)
{
    return QString::number(value);
}
inline QString NumberText(UInt8 value)
{
    return QString::number(value);
}

} // namespace numeric
