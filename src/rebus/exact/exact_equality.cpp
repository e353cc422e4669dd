#include "rebus/exact/exact_equality.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "evaluator/evaluation_failure.h"
#include "rebus/exact/side_evaluation.h"
#include "rebus/text_routines.h"
#include "rebus/utf8.h"

namespace tsifroslov {

namespace {

// The verdict on two sides read as trees; without a tree the doubles decide.
bool SidesEqual(const std::optional<exact::SideTree>& left,
                const std::optional<exact::SideTree>& right, double a, double b,
                const exact::SlotDigits& digits) {
  if (!left || !right || !std::isfinite(a) || !std::isfinite(b)) return a == b;
  const exact::BoundedValue x = exact::Approximate(*left, digits);
  const exact::BoundedValue y = exact::Approximate(*right, digits);
  if (x.exact() && y.exact()) return x.value == y.value;
  // a and b are within x.bound and y.bound of the exact values.
  if (std::fabs(a - b) > (x.bound + y.bound) * exact::kSlack) return false;
  const std::optional<exact::ExactValue> exact_left = exact::Evaluate(*left, digits);
  const std::optional<exact::ExactValue> exact_right = exact::Evaluate(*right, digits);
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
  left_ = exact::ReadSide(left);
  right_ = exact::ReadSide(right);
}

bool ExactEquality::Holds(double left, double right, const std::array<int, 10>& digits) const {
  return SidesEqual(left_, right_, left, right, digits);
}

bool IsExactEquality(std::string_view text) {
  const std::string left = SideOf(text, false);
  const std::string right = SideOf(text, true);
  double a = 0;
  double b = 0;
  // A side that fails has no value, as for `IsEquality`.
  try {
    a = EvaluateText(left);
    if (SharedEvaluator->ErrorCode != ERR_NONE) return false;
    b = EvaluateText(right);
    if (SharedEvaluator->ErrorCode != ERR_NONE) return false;
  } catch (const EvaluationFailure&) {
    return false;
  }
  return SidesEqual(exact::ReadSide(left), exact::ReadSide(right), a, b, {});
}

}  // namespace tsifroslov
