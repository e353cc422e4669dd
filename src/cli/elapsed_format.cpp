// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/elapsed_format.h"

#include <cstdio>

#include "rebus/elapsed_time.h"

namespace tsifroslov::cli {

// Appends the milliseconds to FormatElapsedTime's text, padded to three digits, so that 7 ms ends
// in ".007" and not ".7".
std::string FormatElapsedWithMilliseconds(std::chrono::milliseconds elapsed) {
  char milliseconds[8];
  std::snprintf(milliseconds, sizeof milliseconds, ".%03d", SplitElapsed(elapsed).milliseconds);
  return FormatElapsedTime(elapsed) + milliseconds;
}

}  // namespace tsifroslov::cli
