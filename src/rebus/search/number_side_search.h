// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "rebus/compiled/compiled_rebus.h"
#include "rebus/exact/bounded_value.h"
#include "rebus/search/digit_choices.h"
#include "rebus/search/found_solutions.h"
#include "rebus/search/search_share.h"

namespace tsifroslov {

// A rebus with one side a single whole number (letters and written digits only, at most 15 of
// them, so its double is exact): only the other side's letters are tried; the number's digits
// are read off the other side's value and checked against the written digits and the letters
// (the same letter the same digit, different letters different digits). Where the rebus keeps
// its sides as bounded doubles, every whole number within the other side's bound is read, a
// superset of the solutions that the verdict narrows.
class NumberSideSearch {
 public:
  // Nothing unless `rebus` has that shape. Leaves every letter at 0.
  static std::optional<NumberSideSearch> From(CompiledRebus& rebus, std::size_t letters);

  // As `LinearSearch::Find`: the counters of the assignments of distinct digits within `choices`
  // whose expression's value is the number, and (see above) others near it. Gives up where a
  // value allows too many numbers.
  void Find(CompiledRebus& rebus, const DigitChoices& choices, FoundSolutions& found) const;

  // The letters it tries, those of the expression; the number's others are read off.
  std::size_t TriedLetters() const { return tried_.size(); }

 private:
  NumberSideSearch() = default;

  void Search(CompiledRebus& rebus, std::size_t index, std::uint16_t used,
              const DigitChoices& choices, FoundSolutions& found) const;
  void ReadNumber(std::int64_t value, std::uint16_t used, const DigitChoices& choices,
                  FoundSolutions& found) const;
  // The numbers that the other side's bounded value allows, read; false where its bound tells
  // too little.
  bool ReadBounded(const std::array<exact::BoundedValue, 2>& sides, std::uint16_t used,
                   const DigitChoices& choices, FoundSolutions& found) const;

  std::size_t letters_ = 0;
  bool number_on_left_ = false;
  // The letters of the expression side, tried in turn.
  std::vector<int> tried_;
  // The same in the order of the search under way.
  mutable std::array<int, CompiledRebus::kMaxLetters> order_{};
  // The number's characters from the units up: a letter index, or -1 - digit for a written one.
  std::vector<int> places_;
  // The digits of the letters while they are tried; the others are read off.
  mutable std::array<int, 10> digits_{};
  std::uint16_t tried_mask_ = 0;
  mutable SearchShare share_;
};

}  // namespace tsifroslov
