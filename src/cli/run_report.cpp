// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_report.h"

namespace tsifroslov::cli {

RunReport LearnRunReport(const RunOutcome& outcome, bool stop_requested, double progress) {
  RunReport report;
  report.count = outcome.count;
  report.progress = progress;
  report.elapsed = outcome.elapsed;
  report.outcome = outcome.ending;
  switch (outcome.ending) {
    case RunOutcome::Ending::kRefused:
      report.refusal = outcome.refusal;
      break;
    case RunOutcome::Ending::kFinished:
      // A run can finish although a stop was asked for; it is then reported as stopped and keeps
      // the progress passed in, say 0.98.
      if (stop_requested) {
        report.outcome = RunOutcome::Ending::kStopped;
      } else {
        // The progress passed in may lag behind the end of the run, so a complete one is set to
        // exactly 1.
        report.progress = 1;
      }
      break;
    case RunOutcome::Ending::kStopped:
    case RunOutcome::Ending::kLimited:
      break;
  }
  return report;
}

const char* OutcomeName(RunOutcome::Ending outcome) {
  switch (outcome) {
    case RunOutcome::Ending::kRefused:
      return "refused";
    case RunOutcome::Ending::kStopped:
      return "stopped";
    case RunOutcome::Ending::kLimited:
      return "stopped_early";
    case RunOutcome::Ending::kFinished:
      // Shares the return below, which also covers a value outside the enumerators.
      break;
  }
  return "finished";
}

}  // namespace tsifroslov::cli
