/*
 * Logs an exception that got out of an event handler, then aborts in debug builds.
 */
#include "ui/Handlers.h"

#include <QtGlobal>

#include <cstdlib>

namespace ui::detail {

void reportEscapedException(const char* what) noexcept
{
    qCritical("quorin-prime: an event handler let an exception through: %s", what ? what : "(not a std::exception)");
#ifndef QT_NO_DEBUG
    std::abort();
#endif
}

} // namespace ui::detail
