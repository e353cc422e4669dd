// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "cli/console.h"
#include "cli/report_throttle.h"
#include "cli/result_format.h"
#include "cli/run_report.h"
#include "cli/stop_signals.h"
#include "rebus/run_control.h"
#include "rebus/run_outcome.h"

namespace tsifroslov::cli {

// One solve or compose run on the console, whichever it is: what the engine reports through its
// output operations goes to the format, the progress to the bar.
class ConsoleRun {
 public:
  ConsoleRun(Console& console, ResultFormat& format, StopSignals& signals);
  ConsoleRun(const ConsoleRun&) = delete;
  ConsoleRun& operator=(const ConsoleRun&) = delete;

  // The stop request the engine run is given.
  const RunControl& control() const { return control_; }

  // The refusal's message arrives in the outcome as well; the output has nothing to keep.
  void Refuse(const std::string& /*message*/) {}
  void AddLine(const std::string& line);
  // A run over more than a thousand positions may take long enough for somebody to stop it, so
  // the signals are watched from then on.
  void SetProgressMaximum(std::int64_t maximum);
  void ReportProgress(std::int64_t position);
  // Whether the run's progress shows anywhere: as the bar, or as lines flushed while it runs.
  bool WatchesProgress() const { return console_.progress().Enabled() || console_.OutputWatched(); }
  // For a run that reports only about a thousand times: every report may redraw and flush.
  void ReportSparseProgress(std::int64_t position);
  // Flushes the lines, removes the bar and gives the report of `outcome` to the format.
  RunReport Finish(const RunOutcome& outcome);

 private:
  Console& console_;
  ResultFormat& format_;
  StopSignals& signals_;
  RunControl control_;
  ReportThrottle throttle_;
  std::int64_t maximum_ = 0;
  std::int64_t position_ = 0;
};

}  // namespace tsifroslov::cli
