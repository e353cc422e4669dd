// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rebus/compiled/compiled_rebus.h"
#include "rebus/exact/side_tree.h"
#include "rebus/search/digit_choices.h"
#include "rebus/search/found_solutions.h"
#include "rebus/search/search_share.h"

namespace tsifroslov {

// A rebus whose sides are sums and products of whole numbers and whole-number powers of them
// (`К^О=РАБЛ*Ь`), or of decimals (below), judged by the exact verdict. Such a candidate holds only
// when the sides are equal whole numbers: a side that overflows the double fails, and otherwise the
// exact values are compared. Equal whole numbers are equal modulo anything, and modulo 10^k a
// number is its last k digits, a power with a known exponent depends only on its base modulo 10^k,
// and sums, differences and products keep that. So the search takes the letters of the exponents
// first, then the others column by column from the units, and asks that the difference vanish
// modulo the power of ten of the columns complete; at the end, modulo 10^9 and 2^64. What passes is
// only a place to look: the rebus's own verdict decides each one.
//
// Decimals may stand as factors of the outer terms (`A,B*C,D=E,FG`), not in groups or powers:
// the exact verdict compares them as the fractions they write, so each outer term is multiplied
// by the power of ten that makes every term a whole number (the most decimal places of any term
// less its own), and the sides are equal exactly when the scaled difference, a whole number, is
// 0. Under the comparison of doubles a decimal is rounded, which the columns do not see: the
// search is for the exact verdict only, as with powers.
class PowerColumnSearch {
 public:
  // Nothing unless `rebus` has that shape. Leaves every letter at 0.
  static std::optional<PowerColumnSearch> From(CompiledRebus& rebus, std::size_t letters);

  // Whether a side holds a power (else only sums and products).
  bool HasPowers() const { return has_powers_; }

  // Adds to `found` the counter (digit j of letter j, units first) of every assignment of
  // distinct digits within `choices` that passes: every solution among them. Every letter of
  // `rebus` is at 0 before and after; this one does not use it.
  void Find(CompiledRebus& rebus, const DigitChoices& choices, FoundSolutions& found) const;

  // Whether two or more pass among the counters whose highest letter has its first digit within
  // `choices`, the first tenth that the walk goes through: a run that stops at its second
  // solution ends sooner walking than searching everything.
  bool TwoAmongTheFirst(const DigitChoices& choices) const;

  // The assignments of the letters up to the first column check, all of which are tried.
  std::int64_t TriedBeforeFirstCheck() const;

 private:
  struct Level {
    int letter = 0;
    // When this level's letter completes the columns below some power of ten: that power,
    // which must divide the difference; 0 otherwise.
    std::uint64_t modulus = 0;
  };

  PowerColumnSearch() = default;

  void Search(std::size_t index, std::uint16_t used, std::int64_t counter,
              FoundSolutions& found) const;
  // The letters read off the number at the end, after the levels.
  void ReadNumber(std::uint16_t used, std::int64_t counter, FoundSolutions& found) const;
  // Left minus right, each outer term times its shift's power of ten, modulo `modulus` (0:
  // modulo 2^64) for the current digits.
  std::uint64_t Difference(std::uint64_t modulus) const;
  template <std::uint64_t kModulus>
  std::uint64_t DifferenceModulo() const;

  exact::SideTree left_;
  exact::SideTree right_;
  // By term of each side: the power of ten an outer term is multiplied by so that left minus
  // right is a whole number where there are decimals (0 for every term where there are none).
  std::vector<int> left_shifts_;
  std::vector<int> right_shifts_;
  std::vector<Level> levels_;
  // Whether the difference is linear in the last level's letter, and its weight there.
  bool last_linear_ = false;
  bool has_powers_ = false;
  // The number read off: its digits and slots, its value with its letters at 0, its sign in
  // left minus right, its letters.
  std::string read_digits_;
  std::uint64_t read_constant_ = 0;
  int read_sign_ = 0;
  std::uint16_t read_letters_ = 0;
  std::int64_t last_weight_ = 0;
  // The digits of the letters while they are tried; the others stand at 0.
  mutable std::array<int, 10> digits_{};
  // The digits each letter may take in this search.
  mutable DigitChoices choices_;
  mutable SearchShare share_;
  std::size_t letters_ = 0;
};

}  // namespace tsifroslov
