// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tsifroslov::exact {

// A double near the exact value of a piece of a side, with a bound on the distance to it.
//
// The bound covers two numbers at once: `value` itself, and the double that the evaluator
// computes for the same piece (each operation in extended precision, rounded to double). Both
// are within `bound` of the exact value. A bound of 0 means that every step was exact, so
// `value`, the evaluator's double and the exact value are one and the same number. An infinite
// bound says nothing.
//
// Soundness rests on three facts: an operation of the evaluator errs by at most 2^-53 + 2^-64
// of its result and an operation here by at most 2^-53, both below kRelative; below the normal
// range an operation errs by at most 2^-1075 absolutely, below kAbsolute; and computing a
// bound in doubles errs by far less than the factor kSlack.
struct BoundedValue {
  double value = 0;
  double bound = 0;

  bool exact() const { return bound == 0; }
  // The exact value and the evaluator's double are both certainly not 0.
  bool certainly_nonzero() const { return exact() ? value != 0 : std::fabs(value) > 2 * bound; }
};

inline constexpr double kRelative = 0x1p-51;
inline constexpr double kAbsolute = 0x1p-1060;
inline constexpr double kSlack = 1 + 0x1p-40;
inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

inline BoundedValue Unbounded(double value) { return {value, kUnbounded}; }

// A bound that is NaN (from an infinite value) says nothing either.
inline BoundedValue Bounded(double value, double bound) {
  if (!(bound < kUnbounded) || !std::isfinite(value)) return Unbounded(value);
  return {value, bound * kSlack};
}

inline BoundedValue Negate(BoundedValue x) { return {-x.value, x.bound}; }

inline BoundedValue Add(BoundedValue x, BoundedValue y) {
  const double sum = x.value + y.value;
  if (x.exact() && y.exact()) {
    // Two-sum: the rounding error of the sum, exactly.
    const double y_part = sum - x.value;
    const double error = (x.value - (sum - y_part)) + (y.value - y_part);
    if (error == 0 && std::isfinite(sum)) return {sum, 0};
  }
  const double errors = x.bound + y.bound;
  return Bounded(sum, errors + kRelative * (std::fabs(sum) + 2 * errors));
}

// Below the normal range a product or quotient that looks exact may have lost bits.
inline bool ExactResult(double result, double residual) {
  return residual == 0 && (result == 0 || std::fabs(result) >= 0x1p-1000) && std::isfinite(result);
}

inline BoundedValue Multiply(BoundedValue x, BoundedValue y) {
  // 0 times any value that did not fail is 0 for the evaluator too.
  if ((x.exact() && x.value == 0) || (y.exact() && y.value == 0)) return {0, 0};
  const double product = x.value * y.value;
  if (x.exact() && y.exact() && ExactResult(product, std::fma(x.value, y.value, -product)) &&
      (product != 0 || x.value == 0 || y.value == 0)) {
    return {product, 0};
  }
  const double ax = std::fabs(x.value);
  const double ay = std::fabs(y.value);
  const double propagated = (ax + x.bound) * y.bound + (ay + 2 * y.bound) * x.bound;
  const double rounding = kRelative * (ax + 2 * x.bound) * (ay + 2 * y.bound);
  return Bounded(product, propagated + rounding + kAbsolute);
}

// x / y where the divisor is certainly not 0 (see `certainly_nonzero`).
inline BoundedValue Divide(BoundedValue x, BoundedValue y) {
  if (x.exact() && x.value == 0) return {0, 0};
  const double quotient = x.value / y.value;
  if (x.exact() && y.exact()) {
    if (ExactResult(quotient, std::fma(quotient, y.value, -x.value)) &&
        (quotient != 0 || x.value == 0)) {
      return {quotient, 0};
    }
    return Bounded(quotient, kRelative * std::fabs(quotient) + kAbsolute);
  }
  const double ax = std::fabs(x.value);
  const double ay = std::fabs(y.value);
  const double least = ay - 2 * y.bound;  // below both |exact divisor| and |evaluator's divisor|
  if (!(least > 0)) return Unbounded(quotient);
  const double propagated = ((ax + x.bound) * y.bound + (ay + y.bound) * x.bound) / least / least;
  const double rounding = kRelative * (ax + 2 * x.bound) / least;
  return Bounded(quotient, propagated + rounding + kAbsolute);
}

}  // namespace tsifroslov::exact
