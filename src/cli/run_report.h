// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tsifroslov::cli {

// What the command line saw of one engine run through its output operations.
struct RunObservations {
  std::optional<std::string> refusal;
  std::int64_t lines = 0;
  // The elapsed time that the run formatted for its caption, which it does only at its end.
  std::optional<std::chrono::milliseconds> caption_elapsed;
  // The time since the command line started the run.
  std::chrono::milliseconds measured_elapsed{0};
  bool stop_requested = false;
  // How far the progress got, 0 to 1.
  double progress = 0;
};

enum class RunOutcome { kRefused, kStopped, kFinished };

struct RunReport {
  RunOutcome outcome = RunOutcome::kFinished;
  std::string refusal;
  std::int64_t count = 0;
  std::chrono::milliseconds elapsed{0};
  double progress = 0;
};

// The one place that turns what a run reported into its outcome, count and time.
RunReport LearnRunReport(const RunObservations& seen);

const char* OutcomeName(RunOutcome outcome);

}  // namespace tsifroslov::cli
