// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

namespace tsifroslov {

// A run's elapsed time in the fields that every caption and console line shows it by. Hours
// are not wrapped at 24; a caller that shows a time of day wraps them itself.
struct ElapsedFields {
  long long hours = 0;
  int minutes = 0;
  int seconds = 0;
  int milliseconds = 0;
};

ElapsedFields SplitElapsed(std::chrono::milliseconds elapsed);

// "H:MM:SS" with hours counted from 0 and the fraction of a second cut off.
std::string FormatElapsedTime(std::chrono::milliseconds elapsed);

}  // namespace tsifroslov
