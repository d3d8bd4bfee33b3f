#pragma once
// Looks at something the unit is doing at the pace of an exchange's wait, until it has ended:
// a download's tables, or an upload's requests, whose outcomes the link tells.
//
// Service thread only (where the wait's timers run). Nothing runs once `alive` has expired: the
// exchange that polls was replaced or destroyed.

#include "services/exchange_wait.h"

#include <chrono>
#include <functional>
#include <memory>

namespace services {

// Runs `step` now and again every `every` until it returns true. A wait that goes on within the
// call (a sleep, or a test's that keeps no time) polls in a loop here, without piling up one call
// per look; a wait that never goes on ends the polling.
void PollUntilDone(const ExchangeWait &wait, std::chrono::milliseconds every, std::weak_ptr<void> alive,
                   std::function<bool()> step);

} // namespace services
