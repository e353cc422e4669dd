// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/rebus_plan.h"

#include <string>
#include <utility>

#include "rebus/compiled/shape_parser.h"

namespace tsifroslov::compiled {

namespace {

// Turns a rebus text into the plan that candidates are judged by. `PlanRebus` parses both sides
// into one shape, bounds its sums, picks a method for each side and then one strategy for the
// pair, and finally records where letters stand in the numbers. Each step reads the results of the
// one before, so the order matters. A side whose root sum has no integer bound keeps the default
// extended method.
SidePlan PlanSide(const ParsedSide& parsed, const RebusPlan& plan) {
  SidePlan side;
  // The root and the number range stay 0, so `TrackNumbers` finds nothing to do for this side.
  if (parsed.outcome == ParsedSide::Outcome::kAlwaysFails) {
    side.method = Method::kAlwaysFails;
    return side;
  }
  side.root = parsed.root;
  side.first_number = parsed.first_number;
  side.end_number = parsed.end_number;
  // This tests whether a bound is present, not its size: a bound of 0 still counts as exact.
  if (At(plan.integer_bounds, parsed.root)) {
    if (std::optional<LinearForm> linear = LinearFormOf(plan.shape, parsed.root)) {
      side.method = Method::kLinear;
      side.linear = *linear;
    } else {
      side.method = Method::kInteger;
    }
  }
  return side;
}

bool BothExactIntegers(const SidePlan& left, const SidePlan& right) {
  const auto exact_integer = [](Method method) {
    return method == Method::kLinear || method == Method::kInteger;
  };
  return exact_integer(left.method) && exact_integer(right.method);
}

Strategy StrategyOf(const SidePlan& left, const SidePlan& right, const DifferencePlan& difference) {
  // Tested first, since one failing side settles the rebus whatever the other's method.
  if (left.method == Method::kAlwaysFails || right.method == Method::kAlwaysFails) {
    return Strategy::kAlwaysFails;
  }
  if (!BothExactIntegers(left, right)) return Strategy::kByValues;
  return difference.products.empty() ? Strategy::kLinearDifference : Strategy::kProductDifference;
}

// Lets `Assign` keep the mantissas of the side's numbers up to date; longer numbers are read
// from their text.
void TrackNumbers(const SidePlan& side, RebusPlan& plan) {
  for (int i = side.first_number; i < side.end_number; ++i) {
    const Number& number = At(plan.shape.numbers, i);
    if (!number.fits_mantissa) continue;
    std::uint64_t place = 1;
    // In "ABA" letter A gets two entries, with weights 1 and 100, and B one with 10. At 19 digits
    // the last step gives 10^19, which still fits 64 bits.
    for (auto it = number.text.rbegin(); it != number.text.rend(); ++it) {
      if (*it == ',') continue;
      if (IsLetterByte(*it)) At(plan.occurrences, LetterOfByte(*it)).push_back({i, place});
      place *= 10;
    }
  }
}

}  // namespace

std::optional<RebusPlan> PlanRebus(std::string_view prepared,
                                   std::span<const std::string_view> letters,
                                   const TEvaluator& evaluator) {
  if (letters.size() > kMaxLetters) return std::nullopt;
  std::optional<RebusText> text = SplitRebusText(prepared, letters);
  if (!text) return std::nullopt;
  RebusPlan plan;
  plan.candidate = std::move(text->candidate);

  // Both sides share the shape, so sum and number indexes mean the same in either side's plan.
  ShapeParser parser(plan.shape, evaluator);
  const ParsedSide left = parser.ParseSide(text->left);
  // A side that always fails does not stop the planning; it becomes a strategy of its own.
  if (left.outcome == ParsedSide::Outcome::kNeedsLiteral) return std::nullopt;
  const ParsedSide right = parser.ParseSide(text->right);
  if (right.outcome == ParsedSide::Outcome::kNeedsLiteral) return std::nullopt;

  // `PlanSide` reads these bounds to choose its method, so they must come before it.
  plan.integer_bounds = IntegerBounds(plan.shape);
  plan.integer_sums.reserve(plan.integer_bounds.size());
  for (const std::optional<std::uint64_t>& bound : plan.integer_bounds) {
    plan.integer_sums.push_back(bound.has_value());
  }
  plan.left = PlanSide(left, plan);
  plan.right = PlanSide(right, plan);
  if (BothExactIntegers(plan.left, plan.right))
    plan.difference = PlanDifference(plan.shape, plan.left.root, plan.right.root);
  // Needs the difference filled in, as an empty product list selects the linear strategy.
  plan.strategy = StrategyOf(plan.left, plan.right, plan.difference);

  // The residue check reads every number of both sides; integer and extended sides read their
  // numbers' mantissas.
  for (SidePlan* side : {&plan.left, &plan.right}) {
    // A linear side is therefore tracked only when the difference has products; beside an extended
    // side it is not, though the extended side is.
    side->numbers_tracked =
        plan.strategy == Strategy::kProductDifference || side->method != Method::kLinear;
    if (side->numbers_tracked) TrackNumbers(*side, plan);
  }
  return plan;
}

}  // namespace tsifroslov::compiled
