// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/integer_plan.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

namespace tsifroslov::compiled {

namespace {

std::optional<std::uint64_t> NumberBound(const Number& number) {
  if (number.fraction_digits > 0 || number.digit_count > 15) return std::nullopt;
  std::uint64_t bound = 1;
  for (int i = 0; i < number.digit_count; ++i) bound *= 10;
  return bound - 1;
}

// `bounds` holds every sum before `sum_index`, so every group of the sum.
std::optional<std::uint64_t> SumBound(const Shape& shape, int sum_index,
                                      const std::vector<std::optional<std::uint64_t>>& bounds) {
  std::uint64_t sum_bound = 0;
  const Range sum = At(shape.sums, sum_index);
  for (int t = 0; t < sum.count; ++t) {
    const Range term = shape.TermOf(sum, t);
    std::uint64_t product_bound = 1;
    for (int f = 0; f < term.count; ++f) {
      const Factor& factor = At(shape.factors, term.first + f);
      // The first factor is added to the term's 0 and every later one multiplies; a division,
      // a power or a term that begins with "*" or "/" is left to extended arithmetic.
      if (factor.has_exponent || factor.op != (f == 0 ? '+' : '*')) return std::nullopt;
      const std::optional<std::uint64_t> bound =
          factor.base.is_group ? At(bounds, factor.base.index)
                               : NumberBound(At(shape.numbers, factor.base.index));
      if (!bound) return std::nullopt;
      // Every partial product is bounded by the product of the factor bounds (each >= 1).
      const std::uint64_t factor_bound = std::max<std::uint64_t>(*bound, 1);
      if (product_bound > (kExactIntegerLimit - 1) / factor_bound) return std::nullopt;
      product_bound *= factor_bound;
    }
    sum_bound += product_bound;
    if (sum_bound >= kExactIntegerLimit) return std::nullopt;
  }
  return sum_bound;
}

bool AddLinearSum(const Shape& shape, int sum_index, std::int64_t sign, LinearForm& form);

// Adds sign times the term's value to `form`, when the term is a signed number or group.
bool AddLinearTerm(const Shape& shape, int term_index, std::int64_t sign, LinearForm& form) {
  const Range term = At(shape.terms, term_index);
  if (term.count != 1) return false;
  const Factor& factor = At(shape.factors, term.first);
  const std::int64_t factor_sign = factor.negative ? -sign : sign;
  if (factor.base.is_group) return AddLinearSum(shape, factor.base.index, factor_sign, form);
  std::int64_t place = 1;
  const std::string& text = At(shape.numbers, factor.base.index).text;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    if (*it == ',') continue;
    if (IsLetterByte(*it)) {
      At(form.weights, LetterOfByte(*it)) += factor_sign * place;
    } else {
      form.constant += factor_sign * place * (*it - '0');
    }
    place *= 10;
  }
  return true;
}

bool AddLinearSum(const Shape& shape, int sum_index, std::int64_t sign, LinearForm& form) {
  const Range sum = At(shape.sums, sum_index);
  for (int t = 0; t < sum.count; ++t) {
    if (!AddLinearTerm(shape, At(shape.term_list, sum.first + t), sign, form)) return false;
  }
  return true;
}

// Splits an exact-integer side into its linear terms, added to the difference with `sign`,
// and its products.
void SplitIntoDifference(const Shape& shape, int root, std::int64_t sign, DifferencePlan& plan) {
  const Range sum = At(shape.sums, root);
  for (int t = 0; t < sum.count; ++t) {
    const int term = At(shape.term_list, sum.first + t);
    LinearForm form;
    if (AddLinearTerm(shape, term, sign, form)) {
      plan.linear.constant += form.constant;
      for (std::size_t j = 0; j < kMaxLetters; ++j) plan.linear.weights[j] += form.weights[j];
    } else {
      plan.products.push_back({sign, term});
    }
  }
}

void SetLowLetterRanges(DifferencePlan& plan) {
  std::int64_t low_min = 0;
  std::int64_t low_max = 0;
  std::int64_t divisor = 0;
  for (std::size_t j = 0; j < kMaxLetters; ++j) {
    const std::int64_t weight = plan.linear.weights[j];
    low_min += std::min<std::int64_t>(0, 9 * weight);
    low_max += std::max<std::int64_t>(0, 9 * weight);
    plan.low_min[j + 1] = low_min;
    plan.low_max[j + 1] = low_max;
    divisor = std::gcd(divisor, weight < 0 ? -weight : weight);
    plan.low_divisor[j + 1] = Divisor(static_cast<std::uint64_t>(divisor));
  }
}

// Sums and products modulo 10^k depend only on the last k digits of each number, so while the
// letters in those places are known, left - right must be 0 modulo 10^k for any candidate
// below to hold. Every reduced value is at most the number itself, so the exact-integer bounds
// still hold.
void SetResidueDigits(const Shape& shape, DifferencePlan& plan) {
  for (std::size_t count = 0; count <= kMaxLetters; ++count) {
    const unsigned free_letters = (1u << count) - 1;
    int digits = 0;
    for (int k = 1; k <= kResidueDigits; ++k) {
      bool known = true;
      for (const Number& number : shape.numbers) {
        for (int place = 0; place < std::min(k, number.digit_count); ++place) {
          const int at = At(number.last_places, place);
          if (at >= 0 && (free_letters >> at & 1u)) known = false;
        }
      }
      if (!known) break;
      digits = k;
    }
    plan.low_residue_digits[count] = digits;
  }
}

std::optional<FlatForm> Flatten(const Shape& shape, int left_root, int right_root) {
  FlatForm flat;
  for (const auto& [root, side_sign] :
       {std::pair{left_root, std::int64_t{1}}, std::pair{right_root, std::int64_t{-1}}}) {
    const Range sum = At(shape.sums, root);
    for (int t = 0; t < sum.count; ++t) {
      const Range term = shape.TermOf(sum, t);
      FlatForm::Term flat_term{side_sign, static_cast<int>(flat.numbers.size()), term.count};
      for (int f = 0; f < term.count; ++f) {
        const Factor& factor = At(shape.factors, term.first + f);
        if (factor.base.is_group) return std::nullopt;
        if (factor.negative) flat_term.sign = -flat_term.sign;
        flat.numbers.push_back(factor.base.index);
      }
      flat.terms.push_back(flat_term);
    }
  }
  return flat;
}

}  // namespace

std::vector<std::optional<std::uint64_t>> IntegerBounds(const Shape& shape) {
  std::vector<std::optional<std::uint64_t>> bounds;
  bounds.reserve(shape.sums.size());
  for (std::size_t i = 0; i < shape.sums.size(); ++i) {
    bounds.push_back(SumBound(shape, static_cast<int>(i), bounds));
  }
  return bounds;
}

std::optional<LinearForm> LinearFormOf(const Shape& shape, int sum) {
  LinearForm form;
  if (!AddLinearSum(shape, sum, 1, form)) return std::nullopt;
  return form;
}

DifferencePlan PlanDifference(const Shape& shape, int left_root, int right_root) {
  DifferencePlan plan;
  SplitIntoDifference(shape, left_root, 1, plan);
  SplitIntoDifference(shape, right_root, -1, plan);
  SetLowLetterRanges(plan);
  if (!plan.products.empty()) {
    SetResidueDigits(shape, plan);
    plan.flat = Flatten(shape, left_root, right_root);
  }
  return plan;
}

}  // namespace tsifroslov::compiled
