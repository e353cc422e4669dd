// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "cli/batch_item.h"
#include "cli/run_report.h"

namespace tsifroslov::cli {

// How the lines of a solve or compose run are written: as plain lines with a summary on
// standard error, or as one JSON object per item.
class ResultFormat {
 public:
  virtual ~ResultFormat() = default;

  virtual void Begin(const BatchItem& item, const std::string& prepared) = 0;
  virtual void Line(const std::string& line) = 0;
  virtual void End(const RunReport& report) = 0;
};

}  // namespace tsifroslov::cli
