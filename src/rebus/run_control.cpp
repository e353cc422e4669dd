// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/run_control.h"

#include <cstdio>

namespace tsifroslov {

// Splits whole seconds into hours, minutes and seconds, with fractions dropped and hours not
// wrapped at 24: 3725900 ms gives "1:02:05".
std::string FormatElapsedTime(std::chrono::milliseconds elapsed) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace tsifroslov
