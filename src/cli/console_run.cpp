// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_run.h"

#include <algorithm>

#include "cli/elapsed_format.h"

namespace tsifroslov::cli {

ConsoleRun::ConsoleRun(Console& console, ResultFormat& format, StopSignals& signals)
    : console_(console), format_(format), signals_(signals) {
  control_.stop = signals.token();
  control_.format_elapsed = FormatElapsedWithMilliseconds;
}

void ConsoleRun::AddLine(const std::string& line) { format_.Line(line); }

void ConsoleRun::SetProgressMaximum(std::int64_t maximum) {
  // At most 720 candidates of a solve, 343 layouts of a compose: over in moments.
  constexpr std::int64_t kShortRunPositions = 1000;
  if (maximum > kShortRunPositions) signals_.Watch();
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

RunReport ConsoleRun::Finish(const RunOutcome& outcome) {
  console_.progress().Clear();
  double progress = 0;
  if (maximum_ > 0) {
    progress = std::min(1.0, static_cast<double>(position_) / static_cast<double>(maximum_));
  }
  RunReport report = LearnRunReport(outcome, control_.stop.stop_requested(), progress);
  format_.End(report);
  return report;
}

void ConsoleRun::ReportSparseProgress(std::int64_t position) {
  if (position > 0) position_ = position;
  console_.progress().SetPosition(position);
  console_.FlushIfDue();
}

}  // namespace tsifroslov::cli
