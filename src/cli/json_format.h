// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "cli/console.h"
#include "cli/result_format.h"

namespace tsifroslov::cli {

// One JSON object per item on one line of standard output, written as the run goes, so that a
// run of millions of lines needs no memory for them:
// {"line":N,"text":...,"prepared":...,"<results>":[...],"outcome":...,"message":...,
//  "more_may_exist":true,"count":N,"elapsed_ms":N}
// ("line" only for an item of standard input, "message" only for a refusal, "more_may_exist"
// only for a run that stopped early at its limit).
class JsonFormat final : public ResultFormat {
 public:
  // `results_key` names the array; `element` turns a result line into its JSON value.
  JsonFormat(
      Console& console, std::string results_key,
      std::function<std::string(const std::string& prepared, const std::string& line)> element,
      std::function<std::string()> head_fields = {})
      : console_(console),
        results_key_(std::move(results_key)),
        element_(std::move(element)),
        head_fields_(std::move(head_fields)) {}

  void Begin(const BatchItem& item, const std::string& prepared) override;
  void Line(const std::string& line) override;
  void End(const RunReport& report) override;

 private:
  Console& console_;
  std::string results_key_;
  std::function<std::string(const std::string&, const std::string&)> element_;
  // Fields after "prepared" (each with its leading comma), if any.
  std::function<std::string()> head_fields_;
  std::string prepared_;
  bool first_ = true;
};

}  // namespace tsifroslov::cli
