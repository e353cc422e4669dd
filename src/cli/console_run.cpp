#include "cli/console_run.h"

#include <cstdio>

#include "cli/elapsed_format.h"

namespace tsifroslov::cli {

void ConsoleRun::Refuse(const std::string& message) {
  refused_ = true;
  progress_.Clear();
  std::fprintf(stderr, "%s\n", message.c_str());
}

void ConsoleRun::ReportProgress(std::int64_t position) {
  if (!throttle_.Due()) return;
  progress_.SetPosition(position);
  results_.FlushIfDue();
}

void ConsoleRun::ReportSparseProgress(std::int64_t position) {
  progress_.SetPosition(position);
  results_.FlushIfDue();
}

void ConsoleRun::SetCaption(const std::string& caption) {
  elapsed_ = ElapsedPartOfCaption(caption);
}

void ConsoleRun::Finish(const std::string& outcome) {
  results_.Flush();
  progress_.Clear();
  if (refused_) return;
  if (!outcome.empty()) std::fprintf(stderr, "%s\n", outcome.c_str());
  std::fprintf(stderr, "Время: %s\n", elapsed_.c_str());
}

}  // namespace tsifroslov::cli
