// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "evaluator/evaluator.h"
#include "rebus/exact/side_tree.h"
#include "rebus/exact/static_bound.h"

namespace tsifroslov {

// Both sides as read, with their bounds for all digits where they have one.
struct ExactSides {
  ExactSides() = default;
  ExactSides(std::optional<exact::SideTree> left_side, std::optional<exact::SideTree> right_side);

  std::optional<exact::SideTree> left;
  std::optional<exact::SideTree> right;
  std::optional<exact::StaticBound> left_bound;
  std::optional<exact::StaticBound> right_bound;
};

// Whether the two sides of a candidate that did not fail are equal as numbers.
//
// Every side is built from decimal numbers by + - * / and powers, read exactly as the evaluator
// reads it (exact::ReadSide), so its value is a rational number wherever its powers are. The
// verdict, for sides whose doubles `left` and `right` the evaluator computed without failing:
// - sides whose every step was exact in doubles: their doubles are their values;
// - sides whose doubles are further apart than the sum of their error bounds: not equal (the
//   bounds are found once per rebus where they can be, StaticBound, else for the candidate,
//   BoundedValue);
// - otherwise the exact rationals decide (GMP), with the evaluator's division-by-zero rule
//   (a divisor whose double is 0 leaves the dividend) and its power rule.
// The doubles decide, as `IsEquality` does, only where a side holds a power whose value is not
// rational (a root of a base that is no perfect power, or an exponent that is itself such a
// value), a value whose numerator or denominator would exceed 65,536 bits (a huge whole
// exponent of a base other than 0 and +-1, or a long product of decimals, which would make one
// candidate's work unbounded), a root of order above 2^31, or a step where the evaluator's
// double and the exact value disagree about a zero that changes the evaluator's branch: a
// divisor, or the exponent of a zero base, that is 0 exactly but not as a double or the other
// way round (the evaluator's own double of that piece tells where the bounds do not), a zero
// base under a negative exponent, a negative base under an exponent that is not whole. A zero
// factor still makes its product 0, and 0 divided by anything is 0.
class ExactEquality {
 public:
  // The rebus's sides with its letters (at most 10) as slots, read once per run.
  ExactEquality(std::string_view prepared, std::span<const std::string_view> letters);

  // The verdict for the candidate whose letter j stands for digits[j].
  bool Holds(double left, double right, const std::array<int, 10>& digits) const;
  // How far the double `value` of one side (the right one when `right`) may lie from the exact
  // value that the verdict compares, for these digits: 0 where the doubles decide or are exact,
  // infinite where nothing bounds it. Lets a search that reads a value off one side's double
  // find every exact match.
  double ErrorBound(bool right, double value, const std::array<int, 10>& digits) const;
  // Whether both sides were read; without them the doubles decide every candidate.
  bool ReadsBothSides() const { return sides_.left && sides_.right; }

 private:
  ExactSides sides_;
};

// `IsEquality` with the exact verdict: false when a side fails, else whether the sides are
// equal as numbers as described above.
bool IsExactEquality(std::string_view text, TEvaluator& evaluator);

}  // namespace tsifroslov
