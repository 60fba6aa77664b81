// LeadingValue never fails; RoundToLong gives the nearest integer, halves
// to even, or raises Overflow exactly when that integer leaves 32 bits.
// Eight-byte inputs are also taken as a raw double (NaN, infinities,
// subnormals).

#include "numeric/Numeric.h"

#include <QString>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace numeric;

namespace {

void checkRounding(double value)
{
    // The reference: the floating-point unit's own rounding, halves to even.
    const double nearest = std::nearbyint(value);
    const bool inRange = std::isfinite(value) && nearest >= -2147483648.0 && nearest <= 2147483647.0;
    try {
        const Int32 rounded = RoundToLong(value);
        if (!inRange || double(rounded) != nearest)
            std::abort();
        if (std::fabs(double(rounded) - value) == 0.5 && rounded % 2 != 0)
            std::abort();
    } catch (const RuntimeError& error) {
        if (error.number() != Overflow || inRange)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const double leading = LeadingValue(text); // must not throw
    if (std::isnan(leading))
        std::abort();
    checkRounding(leading);
    if (size == sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        checkRounding(raw);
    }
    return 0;
}
