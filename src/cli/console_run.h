#pragma once

#include <cstdint>
#include <string>

#include "cli/report_throttle.h"
#include "cli/result_stream.h"
#include "cli/terminal_progress.h"
#include "rebus/run_outcome.h"

namespace tsifroslov::cli {

// What a run looks like on the console, whichever run it is: its lines on standard output, a
// progress bar while standard error is a terminal, a refusal's message or the outcome and the
// time taken on standard error.
class ConsoleRun {
 public:
  void Refuse(const std::string& message);
  void AddLine(const std::string& line) { results_.WriteLine(line); }
  void SetProgressMaximum(std::int64_t maximum) { progress_.SetMaximum(maximum); }
  void ReportProgress(std::int64_t position);
  // Flushes the lines and, for a finished run, writes `summary` (when not empty) and the time
  // taken.
  void Finish(const RunOutcome& outcome, const std::string& summary = {});

 private:
  ResultStream results_;
  TerminalProgress progress_;
  ReportThrottle throttle_;
};

}  // namespace tsifroslov::cli
