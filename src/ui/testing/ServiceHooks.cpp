#include "ui/ServiceHooks.h"

#include "../AccessibleUpdates.h"
#include "../ServiceState.h"
#include "ui/Yield.h"

namespace ui::testing {

void yieldToEvents()
{
    if (--detail::yieldCountdown > 0)
        return;
    detail::yieldSlow();
}

void setYieldOnEveryCall(bool on)
{
    detail::everyCall = on;
    detail::yieldCountdown = 1;
}

void watchAssistiveEvents(std::function<void(QAccessibleEvent&)> watcher)
{
    detail::setAssistiveObserver(std::move(watcher));
}

void drawDialogFrames(bool on)
{
    detail::dialogFramesForced = on;
}

void resetProgramEnd()
{
    detail::ending = false;
    detail::yieldCountdown = 1;
}

} // namespace ui::testing
