// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "rebus/solver_output.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

// How a solve run hands a solution that holds to its output: as its line, or as the counter of
// its digits where the output takes counters. The line is written only where something needs
// it: the output, or the leading-zero rule.
class SolutionHandOver {
 public:
  // After the run's `ClearResults`.
  SolutionHandOver(SolverOutput& output, bool refuse_leading_zeros)
      : output_(output),
        refuse_leading_zeros_(refuse_leading_zeros),
        counters_(output.TakesSolutionCounters()) {}

  // The solution of counter `counter`, whose line `line()` writes, unless the leading-zero rule
  // refuses it; whether it was handed over.
  template <typename WriteLine>
  bool Add(std::int64_t counter, const WriteLine& line) {
    if (counters_ && !refuse_leading_zeros_) {
      output_.AddSolution(counter);
      return true;
    }
    const std::string& text = line();
    if (refuse_leading_zeros_ && !NoLeadingZeros(text)) return false;
    if (counters_) {
      output_.AddSolution(counter);
    } else {
      output_.AddResult(text);
    }
    return true;
  }

 private:
  SolverOutput& output_;
  const bool refuse_leading_zeros_;
  const bool counters_;
};

}  // namespace tsifroslov
