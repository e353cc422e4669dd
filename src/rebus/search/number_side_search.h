// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "rebus/compiled/compiled_rebus.h"

namespace tsifroslov {

// A rebus with one side a single whole number (letters and written digits only, at most 15 of
// them, so its double is exact): only the other side's letters are tried; the number's digits
// are read off the other side's value and checked against the written digits and the letters
// (the same letter the same digit, different letters different digits).
class NumberSideSearch {
 public:
  // Nothing unless `rebus` has that shape. Leaves every letter at 0.
  static std::optional<NumberSideSearch> From(CompiledRebus& rebus, std::size_t letters);

  // As `LinearSearch::Solutions`: the counters of the assignments of distinct digits whose
  // expression's value is the number, no letter of `nonzero_letters` at 0, in increasing order.
  // A stop request ends the search early with what it has found so far.
  std::vector<std::int64_t> Solutions(CompiledRebus& rebus, std::uint16_t nonzero_letters,
                                      std::stop_token stop = {}) const;

 private:
  // The stop request of the search under way, looked at on every step.
  mutable std::stop_token stop_;
  NumberSideSearch() = default;

  void Search(CompiledRebus& rebus, std::size_t index, std::uint16_t used,
              std::uint16_t nonzero_letters, std::vector<std::int64_t>& found) const;
  void ReadNumber(std::int64_t value, std::uint16_t used, std::uint16_t nonzero_letters,
                  std::vector<std::int64_t>& found) const;

  std::size_t letters_ = 0;
  bool number_on_left_ = false;
  // The letters of the expression side, tried in turn.
  std::vector<int> tried_;
  // The number's characters from the units up: a letter index, or -1 - digit for a written one.
  std::vector<int> places_;
  // The digits of the letters while they are tried; the others are read off.
  mutable std::array<int, 10> digits_{};
  std::uint16_t tried_mask_ = 0;
};

}  // namespace tsifroslov
