// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluator/reseed_clock.h"

#include <atomic>
#include <chrono>

namespace tsifroslov {

namespace {

// Supplies 32-bit values from a replaceable counter, the steady clock by default, through an
// atomic pointer.
std::uint64_t SteadyTicks() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::atomic<ReseedClock> current_clock{&SteadyTicks};

}  // namespace

void SetReseedClock(ReseedClock clock) noexcept {
  current_clock.store(clock != nullptr ? clock : &SteadyTicks);
}

// The cast reduces modulo 2^32: a count of 2^32 + 5 gives 5.
std::uint32_t ReadReseedBits() { return static_cast<std::uint32_t>(current_clock.load()()); }

}  // namespace tsifroslov
