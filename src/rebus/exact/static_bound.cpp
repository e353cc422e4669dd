// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/exact/static_bound.h"

#include <algorithm>
#include <cmath>

#include "rebus/exact/bounded_value.h"
#include "rebus/exact/side_evaluation.h"

namespace tsifroslov::exact {

namespace {

constexpr double kExactIntegerLimit = 0x1p53;
constexpr double kLargestWholeExponent = 2147483647;
// Relative bounds are added to first order; below this size the neglected products of two
// bounds are covered by kFirstOrder.
constexpr double kLargestRelative = 0x1p-20;
constexpr double kFirstOrder = 1.001;
// Every nonzero value stays above 10^-300, far from the subnormal doubles below 2.2 * 10^-308.
constexpr double kLowestDecade = -300;

struct NoBound {};

// What is known of a piece of the side for all digits.
struct PieceBound {
  bool exact_integer = false;
  double magnitude = 0;  // exact integers: the largest |value|
  // |double - exact| <= relative * |exact|; infinite for a sum of terms of both signs, which
  // has only an absolute bound and may be used only in sums.
  double relative = 0;
  double absolute = 0;  // sums of both signs: |double - exact| <= absolute
  bool nonnegative = true;
  double low = 0;   // log10 of the smallest nonzero |value|
  double high = 0;  // log10 of the largest |value|
};

double Combine(double a, double b) {
  const double sum = (a + b) * kFirstOrder;
  if (!(sum <= kLargestRelative)) throw NoBound{};
  return sum;
}

// Products, quotients and powers need relative bounds.
PieceBound Checked(PieceBound piece) {
  if (!(piece.low > kLowestDecade)) throw NoBound{};
  return piece;
}

bool HasSlots(const SideTree& side, const SideTree::Primary& primary);

bool SumHasSlots(const SideTree& side, int sum) {
  for (const int term : side.sums[static_cast<std::size_t>(sum)].terms) {
    for (const SideTree::Factor& factor : side.terms[static_cast<std::size_t>(term)].factors) {
      if (HasSlots(side, factor.base) || (factor.has_exponent && HasSlots(side, factor.exponent)))
        return true;
    }
  }
  return false;
}

bool HasSlots(const SideTree& side, const SideTree::Primary& primary) {
  if (primary.is_group) return SumHasSlots(side, primary.index);
  for (const char c : side.numbers[static_cast<std::size_t>(primary.index)].digits) {
    if (c < '0' || c > '9') return true;
  }
  return false;
}

// |double - exact| for every value of the piece.
double AbsoluteOf(const PieceBound& piece) {
  if (piece.exact_integer) return 0;
  if (piece.relative == kUnbounded) return piece.absolute;
  return kFirstOrder * piece.relative * std::pow(10.0, piece.high);
}

class Bounder {
 public:
  explicit Bounder(const SideTree& side) : side_(side) {}

  PieceBound Sum(int index) const {
    const std::vector<int>& terms = side_.sums[static_cast<std::size_t>(index)].terms;
    std::vector<PieceBound> bounds;
    bounds.reserve(terms.size());
    for (const int term : terms)
      bounds.push_back(Term(side_.terms[static_cast<std::size_t>(term)]));
    // The parser gives every sum a term; without one there would be nothing to bound.
    if (bounds.empty()) throw NoBound{};
    // One term: nothing to cancel, and its value is the sum's (0 + x is exact).
    if (bounds.size() == 1) return bounds.front();
    PieceBound sum;
    double total = 0;
    bool all_integer = true;
    bool all_nonnegative = true;
    sum.low = bounds.front().low;
    for (const PieceBound& bound : bounds) {
      all_integer = all_integer && bound.exact_integer;
      all_nonnegative = all_nonnegative && bound.nonnegative;
      total += bound.magnitude;
      sum.relative = std::max(sum.relative, bound.relative);
      sum.low = std::min(sum.low, bound.low);
      sum.high = std::max(sum.high, bound.high);
    }
    sum.nonnegative = all_nonnegative;
    if (all_integer && total < kExactIntegerLimit) {
      sum.exact_integer = true;
      sum.magnitude = total;
      sum.low = 0;
      sum.high = std::log10(std::max(total, 1.0));
      return sum;
    }
    // A sum of terms of both signs may cancel to anything, so its error is bounded only
    // absolutely, by the terms' errors and one rounding of a partial sum per addition, each
    // partial sum being at most the sum of the terms' largest magnitudes.
    if (!all_nonnegative) {
      double largest = 0;
      double errors = 0;
      for (const PieceBound& bound : bounds) {
        largest += std::pow(10.0, bound.high);
        errors += AbsoluteOf(bound);
      }
      PieceBound mixed;
      mixed.nonnegative = false;
      mixed.relative = kUnbounded;
      mixed.absolute =
          kFirstOrder * (errors + static_cast<double>(bounds.size() - 1) * kRelative * largest);
      mixed.low = -kUnbounded;
      mixed.high = std::log10(largest);
      return mixed;
    }
    // The first addition is to 0 and exact; each later one rounds once.
    sum.relative = Combine(sum.relative, static_cast<double>(bounds.size() - 1) * kRelative);
    sum.high += std::log10(static_cast<double>(bounds.size()));
    return Checked(sum);
  }

 private:
  PieceBound Term(const SideTree::Term& term) const {
    PieceBound accumulator;
    bool first = true;
    for (const SideTree::Factor& factor : term.factors) {
      const PieceBound value = Factor(factor);
      if (first) {
        // A term that begins with "*" or "/" is 0 and stays 0.
        if (factor.op != '+') return PieceBound{true, 0, 0, true, 0, 0};
        accumulator = value;
      } else if (factor.op == '*') {
        accumulator = Multiply(accumulator, value);
      } else if (factor.op == '/') {
        accumulator = Divide(accumulator, value);
      } else {
        throw NoBound{};
      }
      first = false;
    }
    return accumulator;
  }

  static PieceBound Multiply(const PieceBound& a, const PieceBound& b) {
    PieceBound product;
    product.nonnegative = a.nonnegative && b.nonnegative;
    product.low = a.low + b.low;
    product.high = a.high + b.high;
    if (a.exact_integer && b.exact_integer && a.magnitude * b.magnitude < kExactIntegerLimit) {
      product.exact_integer = true;
      product.magnitude = a.magnitude * b.magnitude;
      return product;
    }
    product.relative = Combine(Combine(a.relative, b.relative), kRelative);
    return Checked(product);
  }

  // A zero divisor leaves the dividend, so the result lies in the dividend's range too.
  static PieceBound Divide(const PieceBound& a, const PieceBound& b) {
    PieceBound quotient;
    quotient.nonnegative = a.nonnegative && b.nonnegative;
    quotient.low = std::min(a.low, a.low - b.high);
    quotient.high = std::max(a.high, a.high - b.low);
    quotient.relative = Combine(Combine(a.relative, b.relative), kRelative);
    return Checked(quotient);
  }

  PieceBound Factor(const SideTree::Factor& factor) const {
    PieceBound value = Primary(factor.base);
    if (factor.has_exponent) value = Power(value, factor.exponent);
    if (factor.negative) value.nonnegative = value.magnitude == 0 && value.exact_integer;
    return value;
  }

  PieceBound Power(const PieceBound& base, const SideTree::Primary& exponent_primary) const {
    if (HasSlots(side_, exponent_primary)) {
      const PieceBound exponent = Primary(exponent_primary);
      if (!exponent.exact_integer || exponent.magnitude > kLargestWholeExponent) throw NoBound{};
      return WholePower(base, exponent.magnitude, exponent.nonnegative);
    }
    // A constant exponent: its double and bound are the same for every candidate.
    const BoundedValue constant = Approximate(side_, exponent_primary, SlotDigits{});
    if (constant.exact()) {
      if (constant.value == 0) return PieceBound{true, 1, 0, true, 0, 0};
      const double n = std::fabs(constant.value);
      if (std::trunc(n) == n && n <= kLargestWholeExponent) {
        return WholePower(base, n, constant.value > 0);
      }
    } else {
      const double low = constant.value - 2 * constant.bound;
      const double high = constant.value + 2 * constant.bound;
      const bool beyond = high < -kLargestWholeExponent || low > kLargestWholeExponent;
      if (!beyond && !(std::floor(high) < low)) throw NoBound{};
    }
    // e^(exponent * ln base): the base cannot be negative and its exponent is not 0.
    if (!base.nonnegative || !constant.certainly_nonzero()) throw NoBound{};
    const double decades = std::max(std::fabs(base.low), std::fabs(base.high));
    const double log_base = 2.31 * decades;  // ln 10 < 2.31
    const double e = std::fabs(constant.value) + 2 * constant.bound;
    PieceBound power;
    power.relative = Combine(1.01 * (e * base.relative * 1.01 + 2 * constant.bound * log_base),
                             0x1p-50 + (e * log_base + 1) * 0x1p-58);
    power.low = -e * decades;
    power.high = e * decades;
    return Checked(power);
  }

  // base^m for every whole m up to n in magnitude (negative ones too unless
  // `nonnegative_exponent`).
  static PieceBound WholePower(const PieceBound& base, double n, bool nonnegative_exponent) {
    PieceBound power;
    power.nonnegative = base.nonnegative;
    if (nonnegative_exponent) {
      power.low = std::min(0.0, n * base.low);
      power.high = std::max(0.0, n * base.high);
      const double magnitude = std::pow(std::max(base.magnitude, 1.0), n);
      if (base.exact_integer && magnitude < kExactIntegerLimit) {
        // Binary exponentiation on exact integers below 2^53 is exact.
        power.exact_integer = true;
        power.magnitude = magnitude;
        return power;
      }
    } else {
      power.low = std::min({0.0, n * base.low, -n * base.high});
      power.high = std::max({0.0, n * base.high, -n * base.low});
    }
    if (!(n * base.relative <= 0.01)) throw NoBound{};
    // (1 + r)^n - 1 <= 1.01 n r here; the evaluator's extended steps and the final rounding
    // add less than 2^-52.
    power.relative = Combine(1.01 * n * base.relative, 0x1p-52);
    return Checked(power);
  }

  PieceBound Primary(const SideTree::Primary& primary) const {
    if (primary.is_group) return Sum(primary.index);
    const SideTree::Number& number = side_.numbers[static_cast<std::size_t>(primary.index)];
    const double count = static_cast<double>(number.digits.size());
    PieceBound bound;
    bound.low = -number.fraction_digits;
    bound.high = count - number.fraction_digits;
    if (number.fraction_digits == 0 && count <= 15) {
      bound.exact_integer = true;
      bound.magnitude = std::pow(10.0, count) - 1;
      return bound;
    }
    bound.relative = kRelative;
    return Checked(bound);
  }

  const SideTree& side_;
};

}  // namespace

std::optional<StaticBound> BoundOf(const SideTree& side) {
  try {
    const PieceBound bound = Bounder(side).Sum(side.root);
    return StaticBound{bound.exact_integer, bound.relative, AbsoluteOf(bound)};
  } catch (const NoBound&) {
    return std::nullopt;
  }
}

}  // namespace tsifroslov::exact
