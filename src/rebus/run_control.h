// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

#include "rebus/elapsed_time.h"

#include "rebus/exact/equality.h"

namespace tsifroslov {

// Formats a run's elapsed time for the window caption.
using ElapsedTimeFormatter = std::function<std::string(std::chrono::milliseconds)>;

// What a caller may add to a run besides its input and output: a way to ask it to stop, which
// the run checks where it reports progress, the caption's time format and how the sides of a
// candidate are compared.
struct RunControl {
  std::stop_token stop;
  ElapsedTimeFormatter format_elapsed = FormatElapsedTime;
  Equality equality = Equality::kExact;
};

}  // namespace tsifroslov
