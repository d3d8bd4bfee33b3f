/*
 * Runs step at each wait until it is done or alive expires: a wait that fires within its call
 * continues this loop, and one that fires later restarts polling from its callback.
 */
#include "services/exchange_poll.h"

#include <utility>

namespace services {

void PollUntilDone(const ExchangeWait &wait, std::chrono::milliseconds every, std::weak_ptr<void> alive,
                   std::function<bool()> step)
{
    while (!alive.expired() && !step()) {
        auto ranWithin = std::make_shared<bool>(false);
        auto inCall = std::make_shared<bool>(true);
        wait(every, [wait, every, alive, step, ranWithin, inCall] {
            // Fired within wait(): the loop below takes the next look.
            if (*inCall) {
                *ranWithin = true;
                return;
            }
            if (!alive.expired())
                PollUntilDone(wait, every, alive, step);
        });
        *inCall = false;
        if (!*ranWithin)
            return;
    }
}

} // namespace services
