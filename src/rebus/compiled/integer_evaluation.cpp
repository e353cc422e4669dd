// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/candidate_evaluation.h"

namespace tsifroslov::compiled {

namespace {

// x modulo 10^k for k from 0 to kResidueDigits, each with a constant divisor.
template <typename Integer>
Integer LastDigits(Integer x, int k) {
  switch (k) {
    case 1:
      return x % 10;
    case 2:
      return x % 100;
    case 3:
      return x % 1000;
    case 4:
      return x % 10000;
    case 5:
      return x % 100000;
    case 6:
      return x % 1000000;
    default:
      // Zero digits leave x whole, so the same walk through sums and terms also gives exact
      // values.
      return x;
  }
}

}  // namespace

// With residue digits the result is not itself reduced, only equal to the sum modulo 10^k. Groups
// recurse back here through IntegerPrimary.
std::int64_t CandidateEvaluation::IntegerSum(int sum_index, int residue_digits) const {
  const Range sum = At(shape_.sums, sum_index);
  std::int64_t value = 0;
  for (int t = 0; t < sum.count; ++t) value += IntegerTerm(shape_.TermOf(sum, t), residue_digits);
  return value;
}

// Operators and exponents are not looked at, so this holds only for sums that have an integer
// bound: products of whole numbers, with no division or power.
std::int64_t CandidateEvaluation::IntegerTerm(Range term, int residue_digits) const {
  std::int64_t product = 0;
  for (int f = 0; f < term.count; ++f) {
    const Factor& factor = At(shape_.factors, term.first + f);
    const std::int64_t base = IntegerPrimary(factor.base, residue_digits);
    const std::int64_t signed_base = factor.negative ? -base : base;
    // The first factor replaces the initial 0, since multiplying by it would lose the term.
    product = f == 0 ? signed_base : product * signed_base;
  }
  return product;
}

std::int64_t CandidateEvaluation::IntegerPrimary(Primary primary, int residue_digits) const {
  if (primary.is_group) return IntegerSum(primary.index, residue_digits);
  // With residue digits, the mantissa may still hold old digits of free letters, but only
  // above the last k places, which do not matter modulo 10^k.
  return static_cast<std::int64_t>(LastDigits(mantissas_[primary.index], residue_digits));
}

namespace {

// The digit count is a template argument so that the switch in LastDigits can be resolved outside
// the loops.
template <int kDigits>
bool FlatResidueMayVanishAt(const FlatForm& flat, const std::uint64_t* mantissas) {
  std::int64_t difference = 0;
  for (const FlatForm::Term& term : flat.terms) {
    std::int64_t product = term.sign;
    for (int i = term.first; i < term.first + term.count; ++i) {
      product *= static_cast<std::int64_t>(LastDigits(mantissas[At(flat.numbers, i)], kDigits));
    }
    difference += product;
  }
  // The difference may be negative, but its remainder is still 0 exactly for multiples of 10^k.
  return LastDigits(difference, kDigits) == 0;
}

}  // namespace

// Takes 1 to 6 digits; 0 would reach the default and compare six places.
bool FlatResidueMayVanish(const FlatForm& flat, const std::uint64_t* mantissas,
                          int residue_digits) {
  switch (residue_digits) {
    case 1:
      return FlatResidueMayVanishAt<1>(flat, mantissas);
    case 2:
      return FlatResidueMayVanishAt<2>(flat, mantissas);
    case 3:
      return FlatResidueMayVanishAt<3>(flat, mantissas);
    case 4:
      return FlatResidueMayVanishAt<4>(flat, mantissas);
    case 5:
      return FlatResidueMayVanishAt<5>(flat, mantissas);
    default:
      return FlatResidueMayVanishAt<6>(flat, mantissas);
  }
}

// False rules the candidates out, true proves nothing: 12 * 13 against 56 leaves 100, which passes
// with two digits, while against 157 one digit gives 6 - 7 = -1 and rejects.
bool CandidateEvaluation::ResidueMayVanish(int left_root, int right_root,
                                           int residue_digits) const {
  const std::int64_t difference =
      IntegerSum(left_root, residue_digits) - IntegerSum(right_root, residue_digits);
  return LastDigits(difference, residue_digits) == 0;
}

}  // namespace tsifroslov::compiled
