// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "rebus/compiled/candidate_evaluation.h"
#include "rebus/compiled/shape.h"

namespace tsifroslov::compiled {

// The evaluator's extended-precision doubles of the terms of a side's outermost sum, each kept
// by the digits of its letters once computed where it has at most four letters. A term's
// double, and whether it fails, depend on its own digits alone, and its arithmetic is the
// evaluator's, so a kept one is the one it would compute again; the sum of the terms is then
// taken in the evaluator's order and precision, as `CandidateEvaluation::ExtendedSum` does.
// A walk changes the lowest letters at nearly every step, so every term but one or two is read
// from its table, and the powers of those with a small table (a root of one letter by another)
// are computed once per digits instead of once per candidate.
class ExtendedTerms {
 public:
  ExtendedTerms() = default;
  ExtendedTerms(const Shape& shape, int root_sum);

  // The side's double at these digits, or nothing when it fails; `evaluation` (of the same
  // candidate) computes the terms not kept yet.
  std::optional<double> Sum(const CandidateEvaluation& evaluation,
                            const std::array<int, kMaxLetters>& digits);

 private:
  // At most ten thousand entries (160 KB, laid out at first use): a search that judges few
  // candidates lays out little, and a term of four letters that fails, as a negative base
  // under a fractional exponent does, throws once per digits instead of once per candidate
  // (`(A-B)^(C/D)=(E-F)^(G/H)`: an exception costs about a microsecond).
  static constexpr std::size_t kTabulatedLetters = 4;

  enum class State : std::uint8_t { kMissing, kValue, kFails };
  struct Entry {
    double value = 0;
    State state = State::kMissing;
  };
  struct Term {
    Range range;
    bool tabulated = false;
    // The letters with their places in the index (unused places: letter 0, place 0), and the
    // entries by index, laid out at first use.
    std::array<int, kTabulatedLetters> letters{};
    std::array<std::size_t, kTabulatedLetters> places{};
    std::size_t table_size = 1;
    std::vector<Entry> table;
  };

  // The term's entry at these digits, computed where it is missing.
  static Entry Value(Term& term, const CandidateEvaluation& evaluation,
                     const std::array<int, kMaxLetters>& digits);
  // The term's double, or its failure, by the evaluator's arithmetic: out of the way of the
  // table's reads, which `Sum` makes inline.
  [[gnu::noinline]] static Entry Compute(const Term& term, const CandidateEvaluation& evaluation);

  std::vector<Term> terms_;
};

}  // namespace tsifroslov::compiled
