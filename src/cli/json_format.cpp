// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_format.h"

#include "cli/json_text.h"

namespace tsifroslov::cli {

// Writes an item's JSON object piece by piece, so results are never collected. Begin opens the
// object and its array, Line adds an element and End closes both and the output line, so the calls
// must come in that order. Begin also resets the comma flag and keeps the prepared text for Line.
void JsonFormat::Begin(const BatchItem& item, const std::string& prepared) {
  prepared_ = prepared;
  first_ = true;
  std::string head = "{";
  if (item.line != 0) head += "\"line\":" + std::to_string(item.line) + ",";
  head += "\"text\":" + JsonString(item.text) + ",\"prepared\":" + JsonString(prepared);
  if (head_fields_) head += head_fields_();
  head += ",\"" + results_key_ + "\":[";
  console_.WriteRaw(head);
}

void JsonFormat::Line(const std::string& line) {
  // The comma precedes every element but the first, because Line cannot know which one is the
  // last.
  if (!first_) console_.WriteRaw(",");
  first_ = false;
  console_.WriteRaw(element_(prepared_, line));
}

void JsonFormat::End(const RunReport& report) {
  std::string tail = "],\"outcome\":\"";
  tail += OutcomeName(report.outcome);
  tail += '"';
  if (report.outcome == RunOutcome::Ending::kRefused)
    tail += ",\"message\":" + JsonString(report.refusal);
  if (report.outcome == RunOutcome::Ending::kLimited) tail += ",\"more_may_exist\":true";
  tail += ",\"count\":" + std::to_string(report.count) +
          ",\"elapsed_ms\":" + std::to_string(report.elapsed.count()) + "}";
  console_.WriteRaw(tail);
  console_.EndLine();
}

}  // namespace tsifroslov::cli
