// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "rebus/compiled/checked_fraction.h"
#include "rebus/compiled/integer_plan.h"
#include "rebus/compiled/rebus_plan.h"

namespace tsifroslov::compiled {

// Both sides' exact values as checked 64-bit fractions, looked at before the evaluator's
// arithmetic under the exact verdict. When both are known and unequal the candidate cannot hold:
// if a side fails it does not hold, and otherwise the verdict compares these very rationals.
// When both are known and equal, it holds exactly when neither side fails: the verdict's bounds
// on the doubles never tell equal values apart, and a side that does not fail has a finite
// double. When a side certainly has no rational value in the verdict (a root of a base that is no
// perfect power, found with integers; a zero base under a negative exponent; a negative base
// under an exponent that is not whole), the verdict is the comparison of the evaluator's doubles,
// with no rationals at all. Anything else is "undecided" and the candidate takes the checked path
// unchanged: a value beyond 64 bits, or one that a root without a rational value might reach
// only through the evaluator's doubles. A zero divisor leaves the dividend, as the evaluator's
// rule does.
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

  enum class Verdict : std::uint8_t {
    kUnequal,    // both exact sides are known and unequal: the candidate does not hold
    kEqual,      // both exact sides are known and equal: it holds unless a side fails
    kDoubles,    // a side has no rational value: the verdict compares the evaluator's doubles
    kUndecided,  // the checked path decides
  };

  // What the candidate's exact sides tell. `mantissas` are the plan's tracked mantissas;
  // `changed` has bit j set when letter j may have changed since the last call (all bits on the
  // first call).
  Verdict Compare(const std::uint64_t* mantissas, const std::array<int, kMaxLetters>& digits,
                  std::uint32_t changed);

 private:
  struct Op {
    enum class Kind : std::uint8_t {
      kNumber,
      kGroup,  // only in a product term: a signed sum of whole numbers, `members_` [number, end)
      kZero,
      kAdd,
      kMultiply,
      kDivide,
      kPower,
      kNegate
    };
    Kind kind = Kind::kZero;
    int number = 0;                // kNumber: which; kGroup: its first member
    std::int64_t denominator = 1;  // kNumber: 10^(fraction digits)
    int end = 0;                   // kGroup: after its last member
    // In a product term: the number or group divides, and it carries a minus sign.
    bool divides = false;
    bool negative = false;
  };
  // A number of a group in a product term, with the group's sign of it.
  struct Member {
    int number = 0;
    std::uint64_t sign = 1;  // 1 or -1, for wrapping arithmetic
  };
  // What a side's terms give: a value, no rational value, or nothing known.
  enum class SideKind : std::uint8_t { kValue, kNotRational, kUnknown };

  // A term's value depends on its letters' digits alone: one that runs the stack program (a
  // root, a power, a group) with at most this many letters keeps each value it computes, by
  // digits, so that a root's exactness is found once per digits of its base and exponent.
  static constexpr std::size_t kTabulatedLetters = 3;
  struct Entry {
    CheckedFraction value{0, 0};
    bool known = false;
  };
  struct Term {
    int first_op = 0;
    int end_op = 0;
    // Its ops are the numbers of a product of numbers and of groups that are signed sums of
    // whole numbers (no other groups, no powers), multiplied out without the stack machine: the
    // case of most terms.
    bool product = false;
    std::uint32_t letters = 0;    // bit j: letter j is in one of its numbers
    bool stale = true;            // a letter changed since `value` was computed
    bool unsummed = true;         // ... since `sum_through` was
    CheckedFraction value{0, 0};  // the exact value, or a mark (see fraction_precheck.cpp)
    // The side's sum of the terms up to this one, kept with `value`.
    SideKind kind_through = SideKind::kValue;
    CheckedFraction sum_through{0, 1};
    // Where it keeps its values: its letters with their places in the index (unused places:
    // letter 0, place 0), and the entries by index, laid out at first use.
    bool tabulated = false;
    std::array<int, kTabulatedLetters> index_letters{};
    std::array<std::size_t, kTabulatedLetters> index_places{};
    std::size_t table_size = 1;
    std::vector<Entry> table;
  };
  struct Side {
    bool linear = false;  // the value is `form` at the digits, else the sum of its terms
    LinearForm form;
    // Its terms, those whose lowest letter is highest first: the walk's changes, mostly of its
    // lowest letters, then meet only the last terms, and the sum of those before them is kept.
    int first_term = 0;
    int end_term = 0;
  };
  class Compiler;

  // The value of ops [first, end), returned in registers, or a mark.
  CheckedFraction Run(int first, int end, const std::uint64_t* mantissas) const;
  CheckedFraction Product(int first, int end, const std::uint64_t* mantissas) const;
  // The value at these digits of a term that runs its stack program, from its table where it
  // keeps one.
  [[gnu::noinline]] CheckedFraction TermValue(Term& term, const std::uint64_t* mantissas,
                                              const std::array<int, kMaxLetters>& digits);
  // Brings the side's terms up to date and sums them into `value` where it has one.
  SideKind SideValue(const Side& side, const std::uint64_t* mantissas,
                     const std::array<int, kMaxLetters>& digits, CheckedFraction& value);
  // Lays out `letter_terms_` and `marking_terms_` once the terms are in their order.
  void IndexTerms();

  std::vector<Op> ops_;
  std::vector<Member> members_;
  std::vector<Term> terms_;
  std::array<Side, 2> sides_;
  // By letter: the terms that hold it.
  std::array<std::vector<int>, kMaxLetters> letter_terms_;
  // The terms that run the stack program, the only ones that may have no rational value: one
  // without leaves the verdict to the doubles whatever the other terms are, so they are looked
  // at first, and the others are left for a later candidate (a root of a base that is no
  // perfect power has no rational value for most digits).
  std::vector<int> marking_terms_;
};

}  // namespace tsifroslov::compiled
