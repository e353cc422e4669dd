#include "evaluator/local_clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace tsifroslov {

namespace {

std::atomic<LocalClock> current_clock{&SystemLocalDateTime};

}  // namespace

LocalDateTime SystemLocalDateTime() {
  // The second and its millisecond come from one reading, so they always belong together.
  const auto since_epoch = std::chrono::floor<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const auto whole_seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const std::time_t seconds = static_cast<std::time_t>(whole_seconds.count());
  std::tm local{};
  localtime_r(&seconds, &local);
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

void SetLocalClock(LocalClock clock) noexcept {
  current_clock.store(clock != nullptr ? clock : &SystemLocalDateTime);
}

LocalDateTime ReadLocalClock() { return current_clock.load()(); }

}  // namespace tsifroslov
