#include "cli/console_run.h"

#include <cstdio>

#include "cli/elapsed_format.h"

namespace tsifroslov::cli {

void ConsoleRun::Refuse(const std::string& message) {
  progress_.Clear();
  std::fprintf(stderr, "%s\n", message.c_str());
}

void ConsoleRun::ReportProgress(std::int64_t position) {
  if (!throttle_.Due()) return;
  progress_.SetPosition(position);
  results_.FlushIfDue();
}

void ConsoleRun::Finish(const RunOutcome& outcome, const std::string& summary) {
  results_.Flush();
  progress_.Clear();
  if (outcome.ending != RunOutcome::Ending::kFinished) return;
  if (!summary.empty()) std::fprintf(stderr, "%s\n", summary.c_str());
  std::fprintf(stderr, "Время: %s\n", FormatElapsedWithMilliseconds(outcome.elapsed).c_str());
}

}  // namespace tsifroslov::cli
