// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/compiled/compiled_rebus.h"
#include "rebus/exact/equality.h"

namespace tsifroslov {

// The search of a system of rebuses over their common letter list: digits are tried letter by
// letter, in the order of the columns of the sums (the letters whose weights end in fewer zeros
// first), and after each letter every equation is asked what it can still tell.
//
// An equation whose sides are exact integer sums is a linear form in the digits: what its
// later letters can still add lies between a least and a greatest sum and is a multiple of the
// greatest common divisor of their weights, so every such equation prunes the search after
// every letter at once (for a sum, that is its column-wise carry). Any other equation is judged
// by its verdict (exact, or as the doubles compare) as soon as its own letters are all fixed.
// Every find is judged once more by every equation before it counts.
class SystemSearch {
 public:
  // `prepared`: the rebuses as a solve run reads them, each one already checked; `letters`:
  // their common letter list (views into texts that outlive the search), at most ten.
  SystemSearch(const std::vector<std::string>& prepared,
               const std::vector<std::string_view>& letters, bool refuse_leading_zeros,
               Equality equality, TEvaluator& evaluator);

  // The counters (digit j of letter j, units first) of every solution, in increasing order;
  // nothing when `stop` was requested before the search was done.
  std::optional<std::vector<std::int64_t>> Solutions(const std::stop_token& stop);

  // The filled-in rebuses of the solution `counter`, joined by "; ".
  std::string Line(std::int64_t counter);

 private:
  struct Equation {
    std::string prepared;
    std::optional<CompiledRebus> compiled;  // nothing: judged on its text
    bool linear = false;                    // pruned by its linear form
    std::uint16_t letters = 0;              // bit j: common letter j occurs in it
  };
  struct Bounds {
    std::int64_t weight = 0;
    // What the later levels can still add: between rest_min and rest_max, a multiple of
    // divisor (0: nothing is left to add).
    std::int64_t rest_min = 0;
    std::int64_t rest_max = 0;
    std::int64_t divisor = 0;
  };
  struct Level {
    int letter = 0;
    std::vector<Bounds> linear;          // by linear equation
    std::vector<std::size_t> assign_to;  // the judged equations with this letter
    std::vector<std::size_t> complete;   // the judged equations whose last letter this is
  };

  void Search(std::size_t level, std::uint16_t used, std::int64_t counter);
  bool Judge(Equation& equation, std::int64_t counter);
  std::string Filled(const Equation& equation, std::int64_t counter) const;

  std::vector<std::string_view> letters_;
  std::vector<Equation> equations_;
  std::vector<std::size_t> linear_;  // the equations pruned by their linear forms
  std::vector<std::int64_t> constants_;
  std::vector<Level> levels_;
  std::uint16_t nonzero_ = 0;
  bool refuses_all_ = false;
  bool refuse_leading_zeros_;
  Equality equality_;
  TEvaluator& evaluator_;

  // The search's state: each level's linear differences and the finds.
  std::vector<std::int64_t> differences_;
  std::vector<std::int64_t> found_;
  std::stop_token stop_;
  std::uint64_t nodes_ = 0;
  bool stopped_ = false;
};

}  // namespace tsifroslov
