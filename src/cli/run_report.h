// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "rebus/run_outcome.h"

namespace tsifroslov::cli {

// One engine run as the command line reports it.
struct RunReport {
  RunOutcome::Ending outcome = RunOutcome::Ending::kFinished;
  std::string refusal;
  std::int64_t count = 0;
  std::chrono::milliseconds elapsed{0};
  // How far the progress got, 0 to 1.
  double progress = 0;
};

// The one place that turns a run's outcome into what the command line reports. A stop asked for
// after the walk's last check still counts as a stop: the lines may not all have been written.
RunReport LearnRunReport(const RunOutcome& outcome, bool stop_requested, double progress);

const char* OutcomeName(RunOutcome::Ending outcome);

}  // namespace tsifroslov::cli
