// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/checked_power.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace tsifroslov::compiled {

namespace {

constexpr std::uint64_t kMaxRootOrder = std::uint64_t{1} << 31;

bool WholePower(std::int64_t& x, std::uint64_t n) {
  std::int64_t result = 1;
  std::int64_t running = x;
  for (; n != 0; n >>= 1) {
    if ((n & 1) != 0 && __builtin_mul_overflow(result, running, &result)) return false;
    if (n > 1 && __builtin_mul_overflow(running, running, &running)) return false;
  }
  x = result;
  return true;
}

// The whole q-th root of x >= 0 in place; false exactly when x is no q-th power. Below 2^63 the
// rounded root in doubles errs by far less than 1/2 (the base's and the order's roundings move
// it by a few units of 2^-52 of at most 2^32), so a q-th power has its root among the three
// candidates, each checked exactly; one whose power overflows lies above the root, and so do the
// ones after it.
bool WholeRoot(std::int64_t& x, std::uint64_t q) {
  if (x <= 1) return true;
  // A root of a number from 2 up is at least 2, so the number is at least 2^q.
  if (q >= std::bit_width(static_cast<std::uint64_t>(x))) return false;
  const auto base = static_cast<double>(x);
  const double root = q == 2 ? std::sqrt(base) : std::pow(base, 1.0 / static_cast<double>(q));
  const auto estimate = static_cast<std::int64_t>(std::llround(root));
  for (std::int64_t candidate = estimate > 1 ? estimate - 1 : 1; candidate <= estimate + 1;
       ++candidate) {
    std::int64_t power = candidate;
    if (!WholePower(power, q)) return false;
    if (power == x) {
      x = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

PowerOutcome Power(CheckedFraction& base, CheckedFraction exponent) {
  if (exponent.IsZero()) {
    base = {1, 1};
    return PowerOutcome::kValue;
  }
  if (base.IsZero())
    return exponent.numerator > 0 ? PowerOutcome::kValue : PowerOutcome::kUndecided;
  // The least numerator cannot be reduced: whether the exponent is whole is not known here.
  if (exponent.numerator == INT64_MIN) return PowerOutcome::kUnknown;
  if (exponent.denominator != 1) Reduce(exponent);
  std::int64_t p = exponent.numerator;
  if (exponent.denominator != 1) {
    if (base.numerator < 0) return PowerOutcome::kUndecided;
    Reduce(base);
    const auto q = static_cast<std::uint64_t>(exponent.denominator);
    // The verdict leaves roots of a higher order to the doubles, even that of 1.
    if (q > kMaxRootOrder) return PowerOutcome::kNotRational;
    // In lowest terms the root is rational exactly when both parts are q-th powers.
    if (!WholeRoot(base.numerator, q) || !WholeRoot(base.denominator, q)) {
      return PowerOutcome::kNotRational;
    }
  }
  if (p < 0) {
    // The reciprocal, its denominator kept positive.
    if (base.numerator == INT64_MIN) return PowerOutcome::kUnknown;
    p = -p;
    base = base.numerator < 0 ? CheckedFraction{-base.denominator, -base.numerator}
                              : CheckedFraction{base.denominator, base.numerator};
  }
  const auto n = static_cast<std::uint64_t>(p);
  if (base.numerator == base.denominator || base.numerator == -base.denominator) {
    // A unit: only the parity of the exponent counts.
    base = {(base.numerator < 0 && (n & 1) != 0) ? -1 : 1, 1};
    return PowerOutcome::kValue;
  }
  return WholePower(base.numerator, n) && WholePower(base.denominator, n) ? PowerOutcome::kValue
                                                                          : PowerOutcome::kUnknown;
}

}  // namespace tsifroslov::compiled
