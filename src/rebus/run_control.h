#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <stop_token>

#include "rebus/exact/equality.h"

namespace tsifroslov {

// Formats a run's elapsed time for the window caption.
using ElapsedTimeFormatter = std::function<std::string(std::chrono::milliseconds)>;

// "H:MM:SS" with hours counted from 0 and the fraction of a second cut off.
std::string FormatElapsedTime(std::chrono::milliseconds elapsed);

// What a caller may add to a run besides its input and output: a way to ask it to stop, which
// the run checks where it reports progress, the caption's time format and how the sides of a
// candidate are compared.
struct RunControl {
  std::stop_token stop;
  ElapsedTimeFormatter format_elapsed = FormatElapsedTime;
  Equality equality = Equality::kExact;
};

}  // namespace tsifroslov
