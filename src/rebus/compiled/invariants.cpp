// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "rebus/compiled/compiled_rebus.h"

namespace tsifroslov {

#ifndef TSIFROSLOV_CHECK_INVARIANTS

std::string CompiledRebus::CheckInvariants() const { return {}; }

#else

namespace {

using compiled::At;
using compiled::Factor;
using compiled::Number;
using compiled::Primary;
using compiled::Range;
using compiled::Shape;

// Integers below 2^53 are exact doubles; taken from the type, not from the plan's own constant.
constexpr std::uint64_t kDoubleExactLimit = std::uint64_t{1} << std::numeric_limits<double>::digits;

bool InRange(int first, int count, std::size_t size) {
  return first >= 0 && count >= 0 &&
         static_cast<std::size_t>(first) + static_cast<std::size_t>(count) <= size;
}

bool IndexIn(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Every index of the arena points inside it, and every group's sum comes before the sums that
// hold it (the bounds are computed in that order).
std::string CheckArena(const Shape& shape) {
  for (std::size_t t = 0; t < shape.terms.size(); ++t) {
    if (!InRange(shape.terms[t].first, shape.terms[t].count, shape.factors.size())) {
      return "term " + std::to_string(t) + " runs past the factors";
    }
  }
  for (std::size_t s = 0; s < shape.sums.size(); ++s) {
    const Range sum = shape.sums[s];
    if (!InRange(sum.first, sum.count, shape.term_list.size())) {
      return "sum " + std::to_string(s) + " runs past the term list";
    }
    for (int t = 0; t < sum.count; ++t) {
      const int term_index = At(shape.term_list, sum.first + t);
      if (!IndexIn(term_index, shape.terms.size())) {
        return "sum " + std::to_string(s) + " names term " + std::to_string(term_index);
      }
      const Range term = At(shape.terms, term_index);
      for (int f = 0; f < term.count; ++f) {
        const Factor& factor = At(shape.factors, term.first + f);
        const auto check = [&](Primary primary) -> std::string {
          if (primary.is_group && !IndexIn(primary.index, s)) {
            return "sum " + std::to_string(s) + " holds group " + std::to_string(primary.index) +
                   ", which is not laid out before it";
          }
          if (!primary.is_group && !IndexIn(primary.index, shape.numbers.size())) {
            return "sum " + std::to_string(s) + " names number " + std::to_string(primary.index);
          }
          return {};
        };
        std::string broken = check(factor.base);
        if (broken.empty() && factor.has_exponent) broken = check(factor.exponent);
        if (!broken.empty()) return broken;
      }
    }
  }
  return {};
}

// The number's digits under `digits` as one whole number.
std::uint64_t MantissaOf(const Number& number,
                         const std::array<int, compiled::kMaxLetters>& digits) {
  std::uint64_t mantissa = 0;
  for (const char c : number.text) {
    if (c == ',') continue;
    const int digit =
        compiled::IsLetterByte(c) ? compiled::At(digits, compiled::LetterOfByte(c)) : c - '0';
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit);
  }
  return mantissa;
}

// By sum: its exact value, when it is a sum of products of whole numbers.
using SumValue = std::optional<std::int64_t>;
using SumValues = std::vector<SumValue>;

// The exact value of a sum of products of whole numbers, computed from the numbers' texts with
// every step checked for overflow; nothing when a step overflows or the sum is not of that kind.
// `values` holds the sums laid out before it, so its groups.
std::optional<std::int64_t> CheckedIntegerSum(
    const Shape& shape, int sum_index, const SumValues& values,
    const std::array<int, compiled::kMaxLetters>& digits) {
  const Range sum = At(shape.sums, sum_index);
  std::int64_t value = 0;
  for (int t = 0; t < sum.count; ++t) {
    const Range term = shape.TermOf(sum, t);
    std::int64_t product = 0;
    for (int f = 0; f < term.count; ++f) {
      const Factor& factor = At(shape.factors, term.first + f);
      if (factor.has_exponent || factor.op != (f == 0 ? '+' : '*')) return std::nullopt;
      std::int64_t base = 0;
      if (factor.base.is_group) {
        const std::optional<std::int64_t> group = At(values, factor.base.index);
        if (!group) return std::nullopt;
        base = *group;
      } else {
        const Number& number = At(shape.numbers, factor.base.index);
        if (number.fraction_digits > 0 || number.digit_count > 18) return std::nullopt;
        base = static_cast<std::int64_t>(MantissaOf(number, digits));
      }
      if (factor.negative) base = -base;
      if (f == 0) {
        product = base;
      } else if (__builtin_mul_overflow(product, base, &product)) {
        return std::nullopt;
      }
    }
    if (__builtin_add_overflow(value, product, &value)) return std::nullopt;
  }
  return value;
}

// By sum: `CheckedIntegerSum` at these digits.
SumValues ExactSumValues(const Shape& shape, const std::array<int, compiled::kMaxLetters>& digits) {
  SumValues values;
  values.reserve(shape.sums.size());
  for (std::size_t s = 0; s < shape.sums.size(); ++s) {
    values.push_back(CheckedIntegerSum(shape, static_cast<int>(s), values, digits));
  }
  return values;
}

// Every other index of the plan points inside the arena, and the tables by sum and by number
// match it.
std::string CheckPlanIndices(const compiled::RebusPlan& plan, std::size_t mantissa_count) {
  const Shape& shape = plan.shape;
  if (plan.integer_bounds.size() != shape.sums.size() ||
      plan.integer_sums.size() != shape.sums.size() || mantissa_count != shape.numbers.size()) {
    return "the tables by sum or by number do not match the arena";
  }
  for (const compiled::SidePlan* side : {&plan.left, &plan.right}) {
    if (side->method == compiled::Method::kAlwaysFails) continue;
    if (!IndexIn(side->root, shape.sums.size()) ||
        !InRange(side->first_number, side->end_number - side->first_number, shape.numbers.size())) {
      return "a side's root or numbers lie outside the arena";
    }
  }
  for (const std::vector<compiled::Occurrence>& occurrences : plan.occurrences) {
    for (const compiled::Occurrence& at : occurrences) {
      if (!IndexIn(at.number, shape.numbers.size())) return "an occurrence names no number";
    }
  }
  for (const compiled::SignedTerm& product : plan.difference.products) {
    // A product is a top-level term of the side its sign names.
    const Range root = At(shape.sums, (product.sign > 0 ? plan.left : plan.right).root);
    const auto first = shape.term_list.begin() + root.first;
    if (std::find(first, first + root.count, product.term) == first + root.count) {
      return "product term " + std::to_string(product.term) + " is not a term of its side";
    }
  }
  if (const std::optional<compiled::FlatForm>& flat = plan.difference.flat) {
    for (const compiled::FlatForm::Term& term : flat->terms) {
      if (!InRange(term.first, term.count, flat->numbers.size())) return "a flat term runs past";
    }
    for (const int number : flat->numbers) {
      if (!IndexIn(number, shape.numbers.size())) return "the flat form names no number";
    }
  }
  return {};
}

// Every tracked mantissa is its number's text under the current digits.
std::string CheckMantissas(const compiled::RebusPlan& plan,
                           const std::vector<std::uint64_t>& mantissas,
                           const std::array<int, compiled::kMaxLetters>& digits) {
  for (const compiled::SidePlan* side : {&plan.left, &plan.right}) {
    if (!side->numbers_tracked) continue;
    for (int i = side->first_number; i < side->end_number; ++i) {
      const Number& number = At(plan.shape.numbers, i);
      if (number.fits_mantissa && At(mantissas, i) != MantissaOf(number, digits)) {
        return "the mantissa of number " + std::to_string(i) + " is " +
               std::to_string(At(mantissas, i)) + ", its text reads " +
               std::to_string(MantissaOf(number, digits));
      }
    }
  }
  return {};
}

// Every exact-integer sum has a bound below 2^53 and stays within it, and a linear side's form
// gives its sum's value.
std::string CheckIntegerBounds(const compiled::RebusPlan& plan,
                               const std::array<int, compiled::kMaxLetters>& digits) {
  const Shape& shape = plan.shape;
  const SumValues values = ExactSumValues(shape, digits);
  for (std::size_t s = 0; s < shape.sums.size(); ++s) {
    const std::optional<std::uint64_t>& bound = plan.integer_bounds[s];
    if (plan.integer_sums[s] != bound.has_value()) return "integer_sums disagrees with the bounds";
    if (!bound) continue;
    if (*bound >= kDoubleExactLimit) {
      return "sum " + std::to_string(s) + " has the bound " + std::to_string(*bound);
    }
    const std::optional<std::int64_t>& value = values[s];
    if (!value || static_cast<std::uint64_t>(*value < 0 ? -*value : *value) > *bound) {
      return "sum " + std::to_string(s) + " leaves its bound " + std::to_string(*bound);
    }
  }
  for (const compiled::SidePlan* side : {&plan.left, &plan.right}) {
    if (side->method != compiled::Method::kLinear) continue;
    if (!At(plan.integer_bounds, side->root)) return "a linear side has no integer bound";
    const std::int64_t linear = side->linear.ValueAt(digits);
    if (linear != At(values, side->root)) {
      return "a linear side's form gives " + std::to_string(linear) + ", not its sum's value";
    }
  }
  return {};
}

}  // namespace

std::string CompiledRebus::CheckInvariants() const {
  // The indices first: the later checks follow them.
  std::string broken = CheckArena(plan_.shape);
  // The kernel's groups are kept after the numbers' mantissas.
  const std::size_t groups = kernel_ ? kernel_->Groups().size() : 0;
  if (broken.empty()) broken = CheckPlanIndices(plan_, mantissas_.size() - groups);
  if (broken.empty()) broken = CheckMantissas(plan_, mantissas_, digits_);
  if (broken.empty() && difference_ != plan_.difference.linear.ValueAt(digits_)) {
    broken = "the kept difference is " + std::to_string(difference_) + ", its linear form gives " +
             std::to_string(plan_.difference.linear.ValueAt(digits_));
  }
  if (broken.empty()) broken = CheckIntegerBounds(plan_, digits_);
  if (broken.empty() && kernel_) {
    // The groups that the unchecked fractions read are exact integers at every candidate.
    const SumValues values = ExactSumValues(plan_.shape, digits_);
    broken = kernel_->Stale(mantissas_.data(), digits_, changed_letters_,
                            [&](int sum) { return At(values, sum); });
  }
  if (broken.empty() && products_.has_value() != (plan_.strategy == Strategy::kProductDifference)) {
    broken = "the products are kept for a rebus judged otherwise, or not kept for one with them";
  }
  if (broken.empty() && products_) {
    broken = products_->StaleValue(plan_, mantissas_.data(), digits_, changed_letters_);
  }
  return broken;
}

#endif

}  // namespace tsifroslov
