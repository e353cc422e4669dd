// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/extended_terms.h"

#include <bit>

#include "evaluator/evaluation_failure.h"
#include "evaluator/extended_arithmetic.h"
#include "rebus/compiled/digit_places.h"

namespace tsifroslov::compiled {

// Only sorts out which terms get a table; no term is computed here. `terms_` keeps the order of
// the sum, which `Sum` relies on for its roundings.
ExtendedTerms::ExtendedTerms(const Shape& shape, int root_sum) {
  const Range sum = At(shape.sums, root_sum);
  for (int t = 0; t < sum.count; ++t) {
    Term term;
    term.range = shape.TermOf(sum, t);
    const std::uint32_t letters = LettersOf(shape, term.range);
    if (std::popcount(letters) <= static_cast<int>(kTabulatedLetters)) {
      term.tabulated = true;
      term.table_size = LayOutDigitPlaces(letters, term.letters, term.places);
    }
    terms_.push_back(std::move(term));
  }
}

ExtendedTerms::Entry ExtendedTerms::Compute(const Term& term,
                                            const CandidateEvaluation& evaluation) {
  // A failure becomes an ordinary entry, so a tabulated term that threw once is answered from its
  // table afterwards.
  try {
    return {evaluation.ExtendedTerm(term.range), State::kValue};
  } catch (const EvaluationFailure&) {
    return {0, State::kFails};
  }
}

// `digits` must be those `evaluation` currently holds: they pick the entry, `evaluation` fills it,
// and a mismatch would stay in the table for later candidates.
ExtendedTerms::Entry ExtendedTerms::Value(Term& term, const CandidateEvaluation& evaluation,
                                          const std::array<int, kMaxLetters>& digits) {
  if (!term.tabulated) return Compute(term, evaluation);
  if (term.table.empty()) term.table.resize(term.table_size);
  // A reference, so that the assignment below fills the table itself.
  Entry& entry = term.table[DigitPlacesIndex(term.letters, term.places, digits)];
  if (entry.state == State::kMissing) [[unlikely]]
    entry = Compute(term, evaluation);
  return entry;
}

std::optional<double> ExtendedTerms::Sum(const CandidateEvaluation& evaluation,
                                         const std::array<int, kMaxLetters>& digits) {
  // Each partial sum is rounded to double before the next term is added, so reordering or
  // regrouping the terms could change the last bits.
  double value = 0;
  for (Term& term : terms_) {
    const Entry entry = Value(term, evaluation, digits);
    if (entry.state == State::kFails) return std::nullopt;
    // The addition or its store can fail even when every term has a value.
    try {
      value = extended::StoreDouble(extended::Add(static_cast<extended::Extended>(value),
                                                  static_cast<extended::Extended>(entry.value)));
    } catch (const EvaluationFailure&) {
      return std::nullopt;
    }
  }
  return value;
}

}  // namespace tsifroslov::compiled
