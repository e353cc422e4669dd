// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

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

using ClockSource = std::chrono::system_clock::time_point (*)();

// Replaces the source of the current instant, so that a test can pin the clock to a known
// moment. Null restores the system clock.
void SetClockSource(ClockSource source) noexcept;

// The instant in the local time zone, to the millisecond.
LocalDateTime LocalDateTimeAt(std::chrono::system_clock::time_point instant);

// Reads the clock source once.
LocalDateTime ReadLocalClock();

}  // namespace tsifroslov
