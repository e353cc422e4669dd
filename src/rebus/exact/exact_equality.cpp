// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/exact/exact_equality.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "evaluator/evaluation_failure.h"
#include "rebus/exact/side_evaluation.h"
#include "rebus/text_routines.h"
#include "rebus/utf8.h"

namespace tsifroslov {

ExactSides::ExactSides(std::optional<exact::SideTree> left_side,
                       std::optional<exact::SideTree> right_side)
    : left(std::move(left_side)), right(std::move(right_side)) {
  if (left) left_bound = exact::BoundOf(*left);
  if (right) right_bound = exact::BoundOf(*right);
}

namespace {

// How far a side's double may be from its exact value, by the bound found once for the rebus.
double StaticError(double value, const exact::StaticBound& side) {
  const double absolute = side.absolute;
  if (!(side.relative < 0.5)) return absolute;
  return std::min(absolute, std::fabs(value) * side.relative / (1 - side.relative));
}

// The verdict on two sides read as trees; without a tree the doubles decide.
bool SidesEqual(const ExactSides& sides, double a, double b, const exact::SlotDigits& digits) {
  if (!sides.left || !sides.right || !std::isfinite(a) || !std::isfinite(b)) return a == b;
  // First what holds for every candidate of the rebus: a and b are within relative * |exact|.
  if (sides.left_bound && sides.right_bound) {
    if (sides.left_bound->exact && sides.right_bound->exact) return a == b;
    const double bound = StaticError(a, *sides.left_bound) + StaticError(b, *sides.right_bound);
    if (std::fabs(a - b) > bound * exact::kSlack) return false;
  }
  const exact::BoundedValue x = exact::Approximate(*sides.left, digits);
  const exact::BoundedValue y = exact::Approximate(*sides.right, digits);
  if (x.exact() && y.exact()) return x.value == y.value;
  // a and b are within x.bound and y.bound of the exact values.
  if (std::fabs(a - b) > (x.bound + y.bound) * exact::kSlack) return false;
  const std::optional<exact::ExactValue> exact_left = exact::Evaluate(*sides.left, digits);
  const std::optional<exact::ExactValue> exact_right = exact::Evaluate(*sides.right, digits);
  if (!exact_left || !exact_right || !exact_left->rational || !exact_right->rational) {
    return a == b;
  }
  return *exact_left->rational == *exact_right->rational;
}

// One side of the first "="; an empty side reads "0".
std::string SideOf(std::string_view text, bool after) {
  std::string side = GetSide(text, "=", after);
  return side.empty() ? std::string(1, '0') : side;
}

}  // namespace

ExactEquality::ExactEquality(std::string_view prepared, std::span<const std::string_view> letters) {
  if (letters.size() > exact::kSlotCount) return;
  std::string left;
  std::string right;
  bool after_equals = false;
  for (const std::string_view ch : SplitCharacters(prepared)) {
    const auto letter = std::find(letters.begin(), letters.end(), ch);
    std::string& side = after_equals ? right : left;
    if (letter != letters.end()) {
      side += static_cast<char>(exact::kFirstSlotByte + (letter - letters.begin()));
    } else if (ch == "=" && !after_equals) {
      after_equals = true;
    } else {
      side += ch;
    }
  }
  // Without "=" the text is compared with itself.
  if (!after_equals) right = left;
  if (left.empty()) left.push_back('0');
  if (right.empty()) right.push_back('0');
  sides_ = ExactSides(exact::ReadSide(left), exact::ReadSide(right));
}

bool ExactEquality::Holds(double left, double right, const std::array<int, 10>& digits) const {
  return SidesEqual(sides_, left, right, digits);
}

double ExactEquality::ErrorBound(bool right, double value,
                                 const std::array<int, 10>& digits) const {
  const std::optional<exact::SideTree>& side = right ? sides_.right : sides_.left;
  const std::optional<exact::SideTree>& other = right ? sides_.left : sides_.right;
  // Without both trees, or off the finite doubles, the verdict compares the doubles.
  if (!side || !other || !std::isfinite(value)) return 0;
  const std::optional<exact::StaticBound>& bound = right ? sides_.right_bound : sides_.left_bound;
  if (bound && bound->exact) return 0;
  double error = exact::Approximate(*side, digits).bound;
  if (bound) error = std::min(error, StaticError(value, *bound));
  return error * exact::kSlack;
}

bool IsExactEquality(std::string_view text, TEvaluator& evaluator) {
  const std::string left = SideOf(text, false);
  const std::string right = SideOf(text, true);
  double a = 0;
  double b = 0;
  // A side that fails has no value, as for `IsEquality`.
  try {
    a = EvaluateText(left, evaluator);
    if (evaluator.ErrorCode != ERR_NONE) return false;
    b = EvaluateText(right, evaluator);
    if (evaluator.ErrorCode != ERR_NONE) return false;
  } catch (const EvaluationFailure&) {
    return false;
  }
  return SidesEqual(ExactSides(exact::ReadSide(left), exact::ReadSide(right)), a, b, {});
}

}  // namespace tsifroslov
