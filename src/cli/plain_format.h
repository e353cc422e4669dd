// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/console.h"
#include "cli/invocation.h"
#include "cli/result_format.h"

namespace tsifroslov::cli {

// The line "#N<TAB>text" that names an item of a batch: `grep -v '^#'` leaves the results and
// `cut -f2-` the texts.
std::string ItemHeader(const BatchItem& item);

// Result lines (or only their count) on standard output; the refusal, or the count and the time
// taken, on standard error.
class PlainFormat final : public ResultFormat {
 public:
  PlainFormat(Console& console, const Invocation& invocation, std::string count_noun)
      : console_(console), invocation_(invocation), count_noun_(std::move(count_noun)) {}

  void Begin(const BatchItem& item, const std::string& prepared) override;
  void Line(const std::string& line) override;
  void End(const RunReport& report) override;

 private:
  Console& console_;
  const Invocation& invocation_;
  // "решений" or "строк", after the count in the summary.
  std::string count_noun_;
  BatchItem item_;
};

}  // namespace tsifroslov::cli
