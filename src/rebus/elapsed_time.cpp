// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/elapsed_time.h"

#include <cstdio>

namespace tsifroslov {

// Cuts a millisecond count into clock fields by integer division; the formatter prints that split
// without its milliseconds.
ElapsedFields SplitElapsed(std::chrono::milliseconds elapsed) {
  const long long milliseconds = elapsed.count();
  const long long seconds = milliseconds / 1000;
  // 3,725,042 ms is 3725 s: 1 h, 62 % 60 = 2 min, 5 s and 42 ms.
  return {seconds / 3600, static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
          static_cast<int>(milliseconds % 1000)};
}

std::string FormatElapsedTime(std::chrono::milliseconds elapsed) {
  const ElapsedFields fields = SplitElapsed(elapsed);
  // Hours from a 64-bit millisecond count have at most 13 digits, so the text fits.
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02d:%02d", fields.hours, fields.minutes, fields.seconds);
  return text;
}

}  // namespace tsifroslov
