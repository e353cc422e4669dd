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

// A rebus whose sides are signed sums of whole numbers and quotients of two whole numbers (at
// least one quotient), each number of letters and written digits, no divisor able to be 0.
// Multiplied by the product of the divisors, left minus right becomes an integer polynomial P in
// the numbers. A candidate whose doubles are equal has P = 0: the exact sides differ by at least
// one over the product of the divisors unless P = 0, and the shapes taken are those whose
// roundings (one per division and addition, in extended precision and then to double) cannot
// close that gap. So the solutions of P = 0, found column by column from the units (modulo
// 10^k, P depends only on the numbers' last k digits), hold every solution; each is then
// judged by the compiled rebus's own verdict.
class QuotientSearch {
 public:
  // Nothing unless `rebus` has that shape. Leaves every letter at 0.
  static std::optional<QuotientSearch> From(CompiledRebus& rebus, std::size_t letters);

  // As `LinearSearch::Find`, but a superset of the candidates that hold: those with P = 0. A
  // letter with a single choice counts in the numbers before the others are tried.
  void Find(CompiledRebus& rebus, const DigitChoices& choices, FoundSolutions& found) const;

 private:
  static constexpr std::size_t kMaxNumbers = 16;
  // constant + sum of weight_j * digit_j.
  struct Number {
    std::int64_t constant = 0;
    std::array<std::int64_t, 10> weights{};
  };
  // sign * numerator / denominator; a whole number has no denominator (-1). Right-side terms
  // carry the opposite sign.
  struct Term {
    std::int64_t sign = 1;
    int numerator = 0;
    int denominator = -1;
  };
  // Where a letter's digit counts: number `number` gains weight × digit.
  struct Place {
    int number = 0;
    std::int64_t weight = 0;
  };
  struct Level {
    int letter = 0;
    // The power of ten that P must be a multiple of once this level's letter is fixed, or 0.
    std::int64_t modulus = 0;
    std::vector<Place> places;
  };
  using Values = std::array<std::int64_t, kMaxNumbers>;

  // The levels of one search.
  struct Plan {
    std::array<const Level*, CompiledRebus::kMaxLetters> levels{};
    std::array<std::int64_t, CompiledRebus::kMaxLetters> moduli{};
    std::size_t size = 0;
  };

  QuotientSearch() = default;

  std::int64_t Polynomial(const Values& values) const;
  void Search(const Plan& plan, std::size_t index, const Values& values, std::uint16_t used,
              std::int64_t counter, const DigitChoices& choices, FoundSolutions& found) const;

  std::vector<Number> numbers_;
  std::vector<Term> terms_;
  std::vector<Level> levels_;
};

}  // namespace tsifroslov
