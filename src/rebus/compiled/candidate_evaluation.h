// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rebus/compiled/integer_plan.h"
#include "rebus/compiled/shape.h"

namespace tsifroslov::compiled {

// The arithmetic of the current candidate on the shape, read from the kept digits and
// mantissas: the evaluator's extended-precision steps, and exact integers where the bounds
// allow them.
class CandidateEvaluation {
 public:
  CandidateEvaluation(const Shape& shape, const std::vector<bool>& integer_sums,
                      const std::uint64_t* mantissas, const std::array<int, kMaxLetters>& digits)
      : shape_(shape), integer_sums_(integer_sums), mantissas_(mantissas), digits_(digits) {}

  // The evaluator's EvalExpression without the text work; a failure leaves as the evaluator's
  // `EvaluationFailure`.
  double ExtendedSum(int sum) const;
  // One term of a sum the same way.
  double ExtendedTerm(Range term) const;

  // Exact as long as the sum's integer bound holds. With `residue_digits` k > 0, every number
  // counts only with its last k digits.
  std::int64_t IntegerSum(int sum, int residue_digits = 0) const;
  std::int64_t IntegerTerm(Range term, int residue_digits = 0) const;

  // Whether left minus right can be 0 modulo 10^k, `residue_digits` k from 1 to kResidueDigits.
  bool ResidueMayVanish(int left_root, int right_root, int residue_digits) const;

 private:
  double ExtendedFactor(const Factor& factor) const;
  double ExtendedPrimary(Primary primary) const;
  double ExtendedNumber(int number) const;
  std::int64_t IntegerPrimary(Primary primary, int residue_digits) const;

  const Shape& shape_;
  const std::vector<bool>& integer_sums_;  // by sum: computed with exact integers
  const std::uint64_t* mantissas_;         // by number
  const std::array<int, kMaxLetters>& digits_;
};

// The same for the flat form, from the mantissas by number alone: the check the walk makes most.
bool FlatResidueMayVanish(const FlatForm& flat, const std::uint64_t* mantissas, int residue_digits);

}  // namespace tsifroslov::compiled
