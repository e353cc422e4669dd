// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rebus/compiled/checked_fraction.h"
#include "rebus/compiled/integer_plan.h"
#include "rebus/compiled/rebus_plan.h"

namespace tsifroslov::compiled {

// Both sides' exact values as checked 64-bit fractions, looked at before the evaluator's
// arithmetic under the exact verdict. When both are known and unequal the candidate cannot hold:
// if a side fails it does not hold, and otherwise the verdict compares these very rationals; when
// both are known and equal, it holds unless a side fails.
// Anything else is "undecided" and the candidate takes the checked path: a value beyond 64 bits,
// a zero base under a negative exponent, a root that is not rational, a negative base under an
// exponent that is not whole. A zero divisor leaves the dividend, as the evaluator's rule does.
//
// The verdict falls back to the evaluator's doubles where a double and the exact value disagree
// about a zero that changes a branch, or where a double is not finite. So every divisor, power
// base and exponent must be a piece whose double is 0 exactly when its value is: a number, a
// group whose sum is an exact integer, or products, quotients and powers of such pieces, none of
// which can underflow while every exact value stays within 64-bit fractions. A rebus with any
// other piece there, or with a number of more than 19 digits, gets no pre-check at all; neither
// does one whose sides the verdict does not read.
//
// Each side is a list of terms, each a flat program run on a small stack. The value of a term is
// kept between candidates and recomputed only when one of its letters changed: the walk changes
// the lowest letters most of the time.
class FractionPrecheck {
 public:
  // Nothing where the plan's rebus is not one the pre-check covers (see above).
  static std::optional<FractionPrecheck> Compile(const RebusPlan& plan);

  enum class Sides { kUnequal, kEqual, kUnknown };

  // Whether the candidate's exact sides are known, and then whether they are equal: where they
  // are and no side fails, the verdict holds, since it compares these very rationals.
  // `mantissas` are the plan's tracked mantissas; `changed` has bit j set when letter j may
  // have changed since the last call (all bits on the first call).
  Sides Compare(const std::uint64_t* mantissas, const std::array<int, kMaxLetters>& digits,
                std::uint32_t changed);

 private:
  struct Op {
    enum class Kind : std::uint8_t { kNumber, kZero, kAdd, kMultiply, kDivide, kPower, kNegate };
    Kind kind = Kind::kZero;
    int number = 0;                // kNumber: which
    std::int64_t denominator = 1;  // kNumber: 10^(fraction digits)
    // In a product term: the number divides, and it carries a minus sign.
    bool divides = false;
    bool negative = false;
  };
  struct Term {
    int first_op = 0;
    int end_op = 0;
    // Its ops are the numbers of a product of numbers (no groups, no powers), multiplied out
    // without the stack machine: the case of most terms.
    bool product = false;
    std::uint32_t letters = 0;    // bit j: letter j is in one of its numbers
    bool computed = false;        // `value` is that of the current candidate
    CheckedFraction value{0, 0};  // the exact value, or denominator 0 when it is unknown
  };
  struct Side {
    bool linear = false;  // the value is `form` at the digits, else the sum of its terms
    LinearForm form;
    int first_term = 0;
    int end_term = 0;
  };
  class Compiler;

  // The value of ops [first, end), returned in registers; denominator 0 when it is unknown.
  CheckedFraction Run(int first, int end, const std::uint64_t* mantissas) const;
  CheckedFraction Product(int first, int end, const std::uint64_t* mantissas) const;
  // Brings the side's terms up to date and sums them: false when the value is unknown.
  bool SideValue(const Side& side, const std::uint64_t* mantissas,
                 const std::array<int, kMaxLetters>& digits, std::uint32_t changed,
                 CheckedFraction& value);

  std::vector<Op> ops_;
  std::vector<Term> terms_;
  std::array<Side, 2> sides_;
};

}  // namespace tsifroslov::compiled
