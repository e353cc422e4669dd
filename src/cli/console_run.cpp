// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_run.h"

#include <algorithm>

#include "cli/elapsed_format.h"

namespace tsifroslov::cli {

ConsoleRun::ConsoleRun(Console& console, ResultFormat& format, std::stop_token stop)
    : console_(console), format_(format), start_(std::chrono::steady_clock::now()) {
  control_.stop = std::move(stop);
  control_.format_elapsed = [this](std::chrono::milliseconds elapsed) {
    seen_.caption_elapsed = elapsed;
    return FormatElapsedWithMilliseconds(elapsed);
  };
}

void ConsoleRun::AddLine(const std::string& line) {
  ++seen_.lines;
  format_.Line(line);
}

void ConsoleRun::SetProgressMaximum(std::int64_t maximum) {
  maximum_ = maximum;
  console_.progress().SetMaximum(maximum);
}

void ConsoleRun::ReportProgress(std::int64_t position) {
  // The run ends by moving the progress back to 0, which is not how far it got.
  if (position > 0) position_ = position;
  if (!throttle_.Due()) return;
  console_.progress().SetPosition(position);
  console_.FlushIfDue();
}

RunReport ConsoleRun::Finish() {
  console_.progress().Clear();
  seen_.measured_elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start_);
  seen_.stop_requested = control_.stop.stop_requested();
  if (maximum_ > 0) {
    seen_.progress = std::min(1.0, static_cast<double>(position_) / static_cast<double>(maximum_));
  }
  const RunReport report = LearnRunReport(seen_);
  format_.End(report);
  return report;
}

}  // namespace tsifroslov::cli
