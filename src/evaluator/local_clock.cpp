// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluator/local_clock.h"

#include <atomic>
#include <ctime>

namespace tsifroslov {

namespace {

// Turns an instant into local calendar fields. The instant comes from a function pointer held in
// an atomic, so replacing it on one thread while another reads the clock is no data race.
std::chrono::system_clock::time_point SystemNow() { return std::chrono::system_clock::now(); }

std::atomic<ClockSource> current_source{&SystemNow};

}  // namespace

void SetClockSource(ClockSource source) noexcept {
  current_source.store(source != nullptr ? source : &SystemNow);
}

LocalDateTime LocalDateTimeAt(std::chrono::system_clock::time_point instant) {
  // Flooring both keeps the millisecond in 0 to 999 and belonging to its own second, also
  // before 1970.
  const auto since_epoch =
      std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch());
  // At -1 ms this gives second -1 and leaves 999 ms; truncation would give second 0 and -1 ms.
  const auto whole_seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const std::time_t seconds = whole_seconds.count();
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months and weekdays from 0, so 124, 0, 0 becomes 2024, 1, 1.
  return LocalDateTime{
      .year = local.tm_year + 1900,
      .month = local.tm_mon + 1,
      .day = local.tm_mday,
      .weekday = local.tm_wday + 1,
      .hour = local.tm_hour,
      .minute = local.tm_min,
      .second = local.tm_sec,
      .millisecond = static_cast<int>((since_epoch - whole_seconds).count()),
  };
}

LocalDateTime ReadLocalClock() { return LocalDateTimeAt(current_source.load()()); }

}  // namespace tsifroslov
