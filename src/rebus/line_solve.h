// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace tsifroslov {

struct LineSolveSettings {
  // Refuse numbers with a leading zero, as the solver's own setting.
  bool lead_nil = true;
  // The most solutions the caller wants; the solve is abandoned once the count exceeds it.
  // 0: no limit.
  std::int64_t limit = 0;
  bool keep_solutions = false;
};

enum class LineOutcome {
  kFinished,
  // More than the limit: the count is the limit + 1, and the walk ended at its next progress
  // report.
  kCapped,
  kRefused,
  // Stopped from outside before it finished; its count says nothing.
  kStopped,
};

struct LineVerdict {
  LineOutcome outcome = LineOutcome::kFinished;
  std::int64_t count = 0;
  // The solutions as the solver lists them (when kept), at most limit + 1 of them.
  std::vector<std::string> solutions;
  std::string refusal;
  // The last progress position of the walk: how far it went.
  std::int64_t reached = 0;
};

// Solves one line through `SolveRebus`, with its rules and its order, and sums up what it
// reported. May run on several threads at once: each thread solves with an evaluator of its own,
// so lines that only the literal evaluator can judge need not take turns.
LineVerdict SolveLine(const std::string& line, const LineSolveSettings& settings,
                      std::stop_token stop);

}  // namespace tsifroslov
