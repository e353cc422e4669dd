// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace tsifroslov {

// How a run ended, for a caller that wants more than what the run reported to its output.
//
// A stopped run, solve or compose, ends like a finished one except that it claims nothing it
// did not do: it unlocks the inputs, resets the progress and gives the input the focus, but it
// sets no caption with a time, no results header and no end status; its outcome carries only
// the number of results reported before the stop.
struct RunOutcome {
  enum class Ending {
    kRefused,   // the input failed a check; `refusal` is the message the run showed
    kStopped,   // a stop was requested before the walk was done
    kFinished,  // every candidate was looked at
    kLimited,   // the run listed as many results as it was asked for, and more exist
  };

  Ending ending = Ending::kFinished;
  std::string refusal;
  std::int64_t count = 0;                // the results reported (stopped or finished)
  std::chrono::milliseconds elapsed{0};  // from the start of the run to its end (finished)

  static RunOutcome Refused(std::string message) {
    return {Ending::kRefused, std::move(message), 0, {}};
  }
  static RunOutcome Stopped(std::int64_t count) { return {Ending::kStopped, {}, count, {}}; }
  static RunOutcome Limited(std::int64_t count, std::chrono::milliseconds elapsed) {
    return {Ending::kLimited, {}, count, elapsed};
  }
  static RunOutcome Finished(std::int64_t count, std::chrono::milliseconds elapsed) {
    return {Ending::kFinished, {}, count, elapsed};
  }
};

}  // namespace tsifroslov
