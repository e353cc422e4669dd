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

// A rebus whose sides are signed sums of whole numbers and quotients of two whole numbers (at
// least one quotient), each number of letters and written digits, no divisor always 0.
// Multiplied by the product of the divisors, left minus right becomes an integer polynomial P in
// the numbers. A candidate whose doubles are equal has P = 0: the exact sides differ by at least
// one over the product of the divisors unless P = 0, and the shapes taken are those whose
// roundings (one per division and addition, in extended precision and then to double) cannot
// close that gap. So the solutions of P = 0, found column by column from the units (modulo
// 10^k, P depends only on the numbers' last k digits), hold every solution; each is then
// judged by the compiled rebus's own verdict.
//
// A divisor of one letter and written zeros is 0 where its letter is, and the evaluator then
// leaves the dividend: the quotient is the dividend over 1, which no polynomial in the divisor
// gives. With distinct digits at most one letter is 0, so the candidates split into those where
// no such letter is 0, searched with P as it stands, and for each such letter those where it is
// 0, searched with its quotients' divisor counted as 1; the parts do not overlap.
class QuotientSearch {
 public:
  // Nothing unless `rebus` has that shape. Leaves every letter at 0.
  static std::optional<QuotientSearch> From(CompiledRebus& rebus, std::size_t letters);

  // As `LinearSearch::Find`, but a superset of the candidates that hold: those with P = 0. A
  // letter with a single choice counts in the numbers before the others are tried.
  void Find(CompiledRebus& rebus, const DigitChoices& choices, FoundSolutions& found) const;

  // The assignments of the units column's letters, all of which are tried before the first
  // check.
  std::int64_t TriedBeforeFirstCheck() const { return tried_before_check_; }

 private:
  static constexpr std::size_t kMaxNumbers = 16;
  // constant + sum of weight_j * digit_j.
  struct Number {
    std::int64_t constant = 0;
    std::array<std::int64_t, 10> weights{};
  };
  // sign * numerator / denominator; a whole number has no denominator (-1). Right-side terms
  // carry the opposite sign. `zero_letter`: the letter whose 0 alone makes the denominator 0,
  // or -1.
  struct Term {
    std::int64_t sign = 1;
    int numerator = 0;
    int denominator = -1;
    int zero_letter = -1;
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

  // P, with the divisors that letter `zero_letter` makes 0 (-1: none) counted as 1.
  std::int64_t Polynomial(const Values& values, int zero_letter) const;
  // The part of the search where letter `zero_letter` is 0 (-1: where no divisor's letter is).
  void FindPart(const DigitChoices& choices, int zero_letter, FoundSolutions& found) const;
  void Search(const Plan& plan, std::size_t index, const Values& values, std::uint16_t used,
              std::int64_t counter, const DigitChoices& choices, int zero_letter,
              FoundSolutions& found) const;

  std::vector<Number> numbers_;
  std::vector<Term> terms_;
  std::vector<Level> levels_;
  // Bit j: letter j alone can make a divisor 0.
  std::uint16_t zero_letters_ = 0;
  std::int64_t tried_before_check_ = 0;
  mutable SearchShare share_;
};

}  // namespace tsifroslov
