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

// A rebus whose two sides are exact integer sums and products of whole numbers (brackets and
// signs allowed, nothing else): modulo 10^k, every number is its last k digits, and sums,
// differences and products keep that, so left minus right modulo 10^k is fixed once the letters
// of the numbers' last k digits are. The search takes the letters column by column from the
// units and, when a column is complete, asks that the difference vanish modulo its power of ten.
class ColumnSearch {
 public:
  // Nothing unless `rebus` has that shape. Leaves every letter at 0.
  static std::optional<ColumnSearch> From(CompiledRebus& rebus, std::size_t letters);

  // As `LinearSearch::Find`: the counters of the assignments of distinct digits within `choices`
  // that make the sides equal. A letter with a single choice is set before the others.
  void Find(CompiledRebus& rebus, const DigitChoices& choices, FoundSolutions& found) const;

 private:
  struct Level {
    int letter = 0;
    // When this level's letter completes the columns below some power of ten: that power, which
    // must divide the difference; 0 otherwise. The last level asks for the difference itself.
    std::int64_t modulus = 0;
  };

  // The levels of one search.
  struct Plan {
    std::array<Level, CompiledRebus::kMaxLetters> levels{};
    std::size_t size = 0;
  };

  ColumnSearch() = default;

  void Search(CompiledRebus& rebus, const Plan& plan, std::size_t index, std::uint16_t used,
              std::int64_t counter, const DigitChoices& choices, FoundSolutions& found) const;

  std::size_t letters_ = 0;
  std::vector<Level> levels_;
  mutable SearchShare share_;
};

}  // namespace tsifroslov
