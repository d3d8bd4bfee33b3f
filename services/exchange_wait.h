#pragma once
// How a site exchange lets time pass between its steps: `then` runs once `delay` has passed. In
// the service each wait is a one-shot timer of the service loop (UnitSiteExchange::OnLoop), so
// that the thread serves everything else meanwhile; a test's may go on at once, a benchmark's
// may sleep. A wait that runs `then` within the call is allowed.

#include <chrono>
#include <functional>

namespace services {

using ExchangeWait = std::function<void(std::chrono::milliseconds delay, std::function<void()> then)>;

} // namespace services
