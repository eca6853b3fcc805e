// The system clock and the clock slot.
#include "engine/services/Clock.h"

#include <chrono>

#include "engine/services/Slot.h"

namespace engine::services {

Clock& Clock::Get() { return SlotGet<Clock, SystemClock>(); }

void Clock::Set(std::unique_ptr<Clock> clock) { SlotSet<Clock>(std::move(clock)); }

double SystemClock::NowSeconds() const {
  // system_clock counts from the Unix epoch in UTC (guaranteed since C++20).
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

}  // namespace engine::services
