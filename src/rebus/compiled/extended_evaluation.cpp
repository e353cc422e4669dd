// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "evaluator/extended_arithmetic.h"
#include "rebus/compiled/candidate_evaluation.h"
#include "rebus/powers_of_ten.h"

namespace tsifroslov::compiled {

namespace {

using extended::StoreDouble;

constexpr auto kPowersOfTen = PowersOfTen<long double, kMantissaDigits + 1>();

}  // namespace

// The evaluator's EvalExpression, EvalTerm and EvalFactor without the text work.
double CandidateEvaluation::ExtendedSum(int sum_index) const {
  const Range sum = At(shape_.sums, sum_index);
  double value = 0;
  for (int t = 0; t < sum.count; ++t) {
    value = StoreDouble(
        extended::Add(static_cast<extended::Extended>(value),
                      static_cast<extended::Extended>(ExtendedTerm(shape_.TermOf(sum, t)))));
  }
  return value;
}

double CandidateEvaluation::ExtendedTerm(Range term) const {
  double accumulator = 0;
  for (int f = 0; f < term.count; ++f) {
    const Factor& factor = At(shape_.factors, term.first + f);
    const double value = ExtendedFactor(factor);
    if (factor.op == '+' && f == 0) {
      // 0 + a finite double is that double exactly in any precision, except that -0 becomes
      // +0, which the double sum gives too.
      accumulator = 0.0 + value;
    } else if (factor.op == '+') {
      accumulator = StoreDouble(extended::Add(static_cast<extended::Extended>(accumulator),
                                              static_cast<extended::Extended>(value)));
    } else if (factor.op == '*') {
      accumulator = StoreDouble(extended::Multiply(static_cast<extended::Extended>(accumulator),
                                                   static_cast<extended::Extended>(value)));
    } else if (value != 0) {
      accumulator = StoreDouble(extended::Divide(static_cast<extended::Extended>(accumulator),
                                                 static_cast<extended::Extended>(value)));
    }
  }
  return accumulator;
}

double CandidateEvaluation::ExtendedFactor(const Factor& factor) const {
  double value = ExtendedPrimary(factor.base);
  if (factor.has_exponent) {
    value = StoreDouble(
        extended::Power(static_cast<extended::Extended>(value),
                        static_cast<extended::Extended>(ExtendedPrimary(factor.exponent))));
  }
  return factor.negative ? -value : value;
}

double CandidateEvaluation::ExtendedPrimary(Primary primary) const {
  if (!primary.is_group) return ExtendedNumber(primary.index);
  // Exact integers below 2^53 throughout: the extended steps would give this very value (a
  // sum is never -0, and neither is the conversion of 0).
  if (At(integer_sums_, primary.index)) return static_cast<double>(IntegerSum(primary.index));
  return ExtendedSum(primary.index);
}

double CandidateEvaluation::ExtendedNumber(int number_index) const {
  const Number& number = At(shape_.numbers, number_index);
  const std::uint64_t mantissa = mantissas_[number_index];
  if (number.fits_mantissa && number.fraction_digits == 0) {
    // The whole number is exact in long double, so rounding it once to double is the same as
    // the conversion's extended value stored as double; below 2^64 it cannot overflow.
    return static_cast<double>(mantissa);
  }
  if (number.fits_mantissa) {
    // The mantissa and 10^f (f <= 19) are exact long doubles, so one correctly rounded
    // division gives the correctly rounded value of the decimal, as the conversion does.
    const auto whole = static_cast<long double>(mantissa);
    return StoreDouble(whole / At(kPowersOfTen, number.fraction_digits));
  }
  std::string text = number.text;
  for (char& c : text) {
    if (IsLetterByte(c)) c = static_cast<char>('0' + At(digits_, LetterOfByte(c)));
  }
  return StoreDouble(extended::ParseDecimal(text));
}

}  // namespace tsifroslov::compiled
