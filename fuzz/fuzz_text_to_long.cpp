// TextToLong on arbitrary text: a run of digits round-trips through
// NumberText or, beyond 32 bits, raises Overflow; any other text gives a
// value near its leading value, Overflow or TypeMismatch, nothing else.

#include "numeric/Numeric.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace numeric;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bool digitRun = !text.isEmpty();
    for (QChar c : text)
        digitRun = digitRun && c >= u'0' && c <= u'9';
    QString digits = text;
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    const bool beyond32Bits =
        digitRun && (digits.size() > 10 || (digits.size() == 10 && digits > QStringLiteral("2147483647")));

    try {
        const Int32 value = TextToLong(text);
        if (digitRun && (beyond32Bits || NumberText(value) != digits))
            std::abort();
        // The whole text was a numeral, rounded to value; its leading value
        // is the same numeral as a double, exact to far better than 1e-6.
        if (!(std::fabs(LeadingValue(text) - double(value)) <= 0.5 + 1e-6))
            std::abort();
    } catch (const RuntimeError& error) {
        if (error.number() != Overflow && error.number() != TypeMismatch)
            std::abort();
        if (digitRun && (error.number() != Overflow || !beyond32Bits))
            std::abort();
        // A numeral within 32 bits converts.
        const double leading = LeadingValue(text);
        if (error.number() == Overflow && std::fabs(leading) < 2147483647.0)
            std::abort();
    }
    return 0;
}
