#pragma once

namespace tsifroslov {

// The local date and time as whole numbers, the way the clock names of the expression language
// give them.
struct LocalDateTime {
  int year = 0;
  int month = 0;    // 1 to 12
  int day = 0;      // 1 to 31
  int weekday = 0;  // 1 = Sunday, 2 = Monday, ..., 7 = Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

using LocalClock = LocalDateTime (*)();

// The system clock in the local time zone, to the millisecond.
LocalDateTime SystemLocalDateTime();

// Replaces the source of the local date and time, so that a test can pin it to a known day.
// Null restores the system clock.
void SetLocalClock(LocalClock clock) noexcept;

// Reads the current source once.
LocalDateTime ReadLocalClock();

}  // namespace tsifroslov
