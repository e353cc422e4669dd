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
#include "rebus/search/search_share.h"

namespace tsifroslov {

// A rebus with one side an exact integer sum of whole numbers (value = constant + sum of
// weight_j * digit_j) and the other side anything that does not always fail: only the other
// side's letters are tried. A candidate holds when the two doubles are equal, and the sum's
// double is the sum itself, so the other side's double, computed as the walk would, must be a
// whole number that the sum's remaining letters make up; they are found as the sum search finds
// its letters (trailing zeros of the weights first, bounds, distinct digits).
class LinearSideSearch {
 public:
  // Nothing unless `rebus` has that shape and the sum holds letters that the other side does
  // not. Leaves every letter at 0.
  static std::optional<LinearSideSearch> From(CompiledRebus& rebus, std::size_t letters);

  // As `LinearSearch::Find`. Gives up where a value allows too many whole numbers.
  void Find(CompiledRebus& rebus, const DigitChoices& choices, FoundSolutions& found) const;

 private:
  struct Level {
    int letter = 0;
    std::int64_t weight = 0;
    // After this level's letter: the power of ten dividing every later weight (0: none left or
    // all 0), and the least and greatest sum the later letters can add.
    std::int64_t modulus = 0;
    std::int64_t rest_min = 0;
    std::int64_t rest_max = 0;
  };

  LinearSideSearch() = default;

  void Try(CompiledRebus& rebus, std::size_t index, std::uint16_t used, std::int64_t counter,
           std::int64_t sum_part, const DigitChoices& choices, FoundSolutions& found) const;
  void Complete(std::size_t index, std::int64_t difference, std::uint16_t used,
                std::int64_t counter, const DigitChoices& choices, FoundSolutions& found) const;

  std::size_t letters_ = 0;
  bool sum_on_left_ = true;
  std::int64_t constant_ = 0;
  std::array<std::int64_t, 10> weights_{};
  // The other side's letters, tried in turn.
  std::vector<int> tried_;
  // The same in the order of the search under way.
  mutable std::array<int, CompiledRebus::kMaxLetters> order_{};
  // The sum's other letters, completed by search.
  std::vector<Level> levels_;
  std::int64_t first_modulus_ = 0;
  std::int64_t first_min_ = 0;
  std::int64_t first_max_ = 0;
  mutable SearchShare share_;
};

}  // namespace tsifroslov
