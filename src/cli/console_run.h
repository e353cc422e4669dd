#pragma once

#include <cstdint>
#include <string>

#include "cli/report_throttle.h"
#include "cli/result_stream.h"
#include "cli/terminal_progress.h"

namespace tsifroslov::cli {

// What a run looks like on the console, whichever run it is: its lines on standard output, a
// progress bar while standard error is a terminal, a refusal's message or the outcome and the
// time taken on standard error.
class ConsoleRun {
 public:
  bool refused() const { return refused_; }

  void Refuse(const std::string& message);
  void AddLine(const std::string& line) { results_.WriteLine(line); }
  void SetProgressMaximum(std::int64_t maximum) { progress_.SetMaximum(maximum); }
  void ReportProgress(std::int64_t position);
  // Whether the run's progress shows anywhere: as the bar, or as lines flushed while it runs.
  bool WatchesProgress() const { return progress_.Enabled() || results_.Watched(); }
  // For a run that reports only about a thousand times: every report may redraw and flush.
  void ReportSparseProgress(std::int64_t position);
  // The run's window caption, which ends with its elapsed time.
  void SetCaption(const std::string& caption);
  // Flushes the lines and, unless the run was refused, writes `outcome` (when not empty) and
  // the time taken.
  void Finish(const std::string& outcome);

 private:
  ResultStream results_;
  TerminalProgress progress_;
  ReportThrottle throttle_;
  std::string elapsed_;
  bool refused_ = false;
};

}  // namespace tsifroslov::cli
