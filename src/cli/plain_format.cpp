// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/plain_format.h"

#include <cstdio>

#include "cli/elapsed_format.h"

namespace tsifroslov::cli {

// Prints results as plain text lines, with the messages about a run kept apart from them. Begin
// writes the header of a named item and remembers the item, Line passes results through, and End
// uses the remembered item to prefix the refusal or the summary.
std::string ItemHeader(const BatchItem& item) {
  // Built by appending: GCC 12 warns falsely about a literal joined to a temporary string.
  std::string header = "#";
  header += std::to_string(item.line);
  header += '\t';
  return header += item.text;
}

void PlainFormat::Begin(const BatchItem& item, const std::string&) {
  item_ = item;
  if (item.named) console_.WriteLine(ItemHeader(item));
}

void PlainFormat::Line(const std::string& line) {
  if (!invocation_.count_only) console_.WriteLine(line);
}

void PlainFormat::End(const RunReport& report) {
  const std::string prefix = item_.MessagePrefix();
  if (report.outcome == RunOutcome::Ending::kRefused) {
    // A refused item gets neither a count nor a time.
    console_.Message(prefix + report.refusal);
    return;
  }
  if (invocation_.count_only) console_.WriteLine(std::to_string(report.count));
  // Flushing first brings a failed write to light before write_error is asked.
  console_.Flush();
  // Nothing is reported as done that was not written.
  if (invocation_.quiet || console_.write_error() != 0) return;
  const std::string count = std::to_string(report.count) + " " + count_noun_;
  if (report.outcome == RunOutcome::Ending::kStopped) {
    console_.progress().ClearLine();
    char percent[16];
    // Progress is a fraction: 0.4567 prints as "45.7%".
    std::snprintf(percent, sizeof percent, "%.1f%%", report.progress * 100);
    console_.Message(prefix + "Остановлено на " + percent + ", найдено " + count);
  } else if (report.outcome == RunOutcome::Ending::kLimited) {
    console_.Message(prefix + "Остановлено досрочно: выведено " + count + ", есть и другие");
  } else if (invocation_.limit > 0) {
    // A limit was set but did not cut the run short, so the reader is told that the list is
    // complete.
    console_.Message(prefix + "Найдено " + count + " (все)");
  } else {
    console_.Message(prefix + "Найдено " + count);
  }
  console_.Message(prefix + "Время: " + FormatElapsedWithMilliseconds(report.elapsed));
}

}  // namespace tsifroslov::cli
