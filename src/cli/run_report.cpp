// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_report.h"

namespace tsifroslov::cli {

RunReport LearnRunReport(const RunObservations& seen) {
  RunReport report;
  report.count = seen.lines;
  report.progress = seen.progress;
  report.elapsed = seen.caption_elapsed.value_or(seen.measured_elapsed);
  if (seen.refusal) {
    report.outcome = RunOutcome::kRefused;
    report.refusal = *seen.refusal;
  } else if (seen.stop_requested) {
    // A stop asked for after the walk's last check still counts as a stop: the lines may not
    // all have been written.
    report.outcome = RunOutcome::kStopped;
  } else {
    report.outcome = RunOutcome::kFinished;
    report.progress = 1;
  }
  return report;
}

const char* OutcomeName(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kRefused:
      return "refused";
    case RunOutcome::kStopped:
      return "stopped";
    case RunOutcome::kFinished:
      break;
  }
  return "finished";
}

}  // namespace tsifroslov::cli
