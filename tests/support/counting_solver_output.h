// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "rebus/solver_output.h"

namespace tsifroslov {

// Counts the result lines of a run and ignores every other report, so that a benchmark
// measures the run and not its output.
class CountingSolverOutput final : public SolverOutput {
 public:
  int lines = 0;

  void AddResult(const std::string&) override { ++lines; }
};

}  // namespace tsifroslov
