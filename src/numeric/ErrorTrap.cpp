#include "numeric/ErrorTrap.h"

#include <QByteArray>
#include <QSet>
#include <QtGlobal>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace numeric::detail {

void reportUnexpectedError(const std::exception* error) noexcept
{
    try {
        QByteArray type = "an exception of no standard type";
        if (error) {
            int status = 0;
            char* readable = abi::__cxa_demangle(typeid(*error).name(), nullptr, nullptr, &status);
            type = status == 0 && readable ? QByteArray(readable) : QByteArray(typeid(*error).name());
            std::free(readable);
        }
        // Once a type: a bug met on every candidate would flood the terminal.
        static QSet<QByteArray> told;
        if (told.contains(type))
            return;
        told.insert(type);
        if (error)
            qWarning("quorin-prime: an error trap met %s: %s", type.constData(), error->what());
        else
            qWarning("quorin-prime: an error trap met %s", type.constData());
    } catch (...) {
        // Short of memory even for this: the user's message stands alone.
    }
}

} // namespace numeric::detail
