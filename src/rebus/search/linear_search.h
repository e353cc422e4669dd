// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "rebus/compiled/compiled_rebus.h"
#include "rebus/search/digit_choices.h"
#include "rebus/search/found_solutions.h"

namespace tsifroslov {

// A rebus whose two sides are exact integer sums of numbers: left minus right is
// constant + sum of weight_j * digit_j, and a candidate holds exactly when that vanishes. The
// search takes the letters in the order of their weights' trailing decimal zeros, so that after
// each letter the difference must be a multiple of the power of ten that divides every weight
// still to come (the carry of a column-wise sum), and it must lie within what those weights can
// still undo; digits are distinct and each letter takes only the digits its choices allow.
class LinearSearch {
 public:
  // Nothing unless both sides of `rebus` are linear. Reads the weights off the rebus's own
  // values and leaves every letter at 0.
  static std::optional<LinearSearch> From(CompiledRebus& rebus, std::size_t letters);

  // Adds to `found` the counter (digit j of letter j, units first) of every assignment of
  // distinct digits within `choices` that makes the difference vanish. Every search has this
  // operation, with every letter of `rebus` at 0 before and after; this one does not use it.
  // A letter with a single choice (one that a slice fixes) counts in the constant, so that the
  // bounds are those of the letters left.
  void Find(CompiledRebus& rebus, const DigitChoices& choices, FoundSolutions& found) const;

 private:
  struct Level {
    int letter = 0;
    std::int64_t weight = 0;
    // After this level's letter: the power of ten that divides every later weight (0 when all
    // later weights are 0), and the least and greatest sum the later letters can add.
    std::int64_t modulus = 0;
    std::int64_t rest_min = 0;
    std::int64_t rest_max = 0;
  };
  // The levels of one search, and what the first of them is to meet.
  struct Plan {
    std::array<Level, CompiledRebus::kMaxLetters> levels{};
    std::size_t size = 0;
    std::int64_t modulus = 0;
    std::int64_t rest_min = 0;
    std::int64_t rest_max = 0;
  };

  LinearSearch() = default;

  // Sets the bounds and moduli of the plan's levels, from the last one up.
  static void Bound(Plan& plan);
  void Search(const Plan& plan, std::size_t level, std::int64_t difference, std::uint16_t used,
              std::int64_t counter, const DigitChoices& choices, FoundSolutions& found) const;

  // Every letter, in the order of the search.
  std::vector<Level> levels_;
  std::int64_t constant_ = 0;
};

}  // namespace tsifroslov
