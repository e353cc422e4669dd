// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "rebus/compiled/compiled_rebus.h"
#include "rebus/exact/side_tree.h"

namespace tsifroslov {

// A rebus whose sides are sums and products of whole numbers and whole-number powers of them
// (`К^О=РАБЛ*Ь`), judged by the exact verdict. Such a candidate holds only when the sides are
// equal whole numbers: a side that overflows the double fails, and otherwise the exact values
// are compared. Equal whole numbers are equal modulo anything, and modulo 10^k a number is its
// last k digits, a power with a known exponent depends only on its base modulo 10^k, and sums,
// differences and products keep that. So the search takes the letters of the exponents first,
// then the others column by column from the units, and asks that the difference vanish modulo
// the power of ten of the columns complete; at the end, modulo 10^9 and 2^64. What passes is
// only a place to look: the rebus's own verdict decides each one.
class PowerColumnSearch {
 public:
  // Nothing unless `rebus` has that shape. Leaves every letter at 0.
  static std::optional<PowerColumnSearch> From(CompiledRebus& rebus, std::size_t letters);

  // Whether a side holds a power (else only sums and products).
  bool HasPowers() const { return has_powers_; }

  // The counters of the assignments of distinct digits that pass, no letter of
  // `nonzero_letters` at 0, in increasing order; every solution among them. A stop request ends
  // the search early with what it has found so far.
  std::vector<std::int64_t> Solutions(std::uint16_t nonzero_letters,
                                      std::stop_token stop = {}) const;

  // Whether two or more pass among the counters below the first digit of the highest letter,
  // the first tenth that the walk goes through: a run that stops at its second solution ends
  // sooner walking than searching everything.
  bool TwoAmongTheFirst(std::uint16_t nonzero_letters) const;

 private:
  struct Level {
    int letter = 0;
    // When this level's letter completes the columns below some power of ten: that power,
    // which must divide the difference; 0 otherwise.
    std::uint64_t modulus = 0;
  };

  PowerColumnSearch() = default;

  void Search(std::size_t index, std::uint16_t used, std::int64_t counter,
              std::uint16_t nonzero_letters, std::vector<std::int64_t>& found) const;
  // The letters read off the number at the end, after the levels.
  void ReadNumber(std::uint16_t used, std::int64_t counter, std::uint16_t nonzero_letters,
                  std::vector<std::int64_t>& found) const;
  // Left minus right modulo `modulus` (0: modulo 2^64) for the current digits.
  std::uint64_t Difference(std::uint64_t modulus) const;

  mutable std::stop_token stop_;
  exact::SideTree left_;
  exact::SideTree right_;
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
  mutable std::array<std::uint16_t, 10> allowed_{};
  std::size_t letters_ = 0;
};

}  // namespace tsifroslov
