// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "rebus/solver_output.h"

namespace tsifroslov {

// Counts the result lines of a run and ignores every other report, so that a benchmark
// measures the run and not its output.
class CountingSolverOutput final : public SolverOutput {
 public:
  int lines = 0;

  void SetInputsEnabled(bool) override {}
  void SetStatus(const std::string&) override {}
  void SetResultsHeader(const std::string&) override {}
  void RepaintWindow() override {}
  void ShowError(const std::string&, const std::string&) override {}
  void ClearResults() override {}
  void AddResult(const std::string&) override { ++lines; }
  void SetProgressMax(std::int64_t) override {}
  void SetProgressPosition(std::int64_t) override {}
  void SetWindowCaption(const std::string&) override {}
  void FocusInput() override {}
};

}  // namespace tsifroslov
