// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Checked arithmetic in extended precision. Every operation is carried out in `long double`
// (the 80-bit format on x86-64) and reports division by zero, overflow and invalid operation
// by explicit checks on its operands and result, so the outcome never depends on how the
// optimiser schedules floating-point status flags. Values never hold NaN: any operation that
// would make one fails instead.

#include <cfloat>
#include <cmath>
#include <string_view>

#include "evaluator/evaluation_failure.h"

namespace tsifroslov::extended {

using Extended = long double;

// The smallest magnitude that rounds to infinity when stored as a double: halfway between the
// largest double and 2^1024 (the tie goes to the even neighbour, which is 2^1024).
inline constexpr Extended kDoubleOverflowThreshold =
    static_cast<Extended>(DBL_MAX) + static_cast<Extended>(0x1p970);

// Rounds to double; a finite value beyond the double range is an overflow. Infinite values
// stay infinite: storing an infinity is not an overflow.
inline double StoreDouble(Extended x) {
  if (std::isfinite(x) && std::fabs(x) >= kDoubleOverflowThreshold) Fail(FailureKind::Overflow);
  return static_cast<double>(x);
}

inline Extended Checked(Extended result, Extended a, Extended b) {
  if (std::isnan(result)) Fail(FailureKind::InvalidOperation);
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) Fail(FailureKind::Overflow);
  return result;
}

inline Extended Add(Extended a, Extended b) { return Checked(a + b, a, b); }
inline Extended Subtract(Extended a, Extended b) { return Checked(a - b, a, b); }
inline Extended Multiply(Extended a, Extended b) { return Checked(a * b, a, b); }

inline Extended Divide(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0) Fail(FailureKind::InvalidOperation);
    if (std::isfinite(a)) Fail(FailureKind::DivisionByZero);
  }
  return Checked(a / b, a, b);
}

// Natural logarithm: 0 is a division by zero, a negative argument an invalid operation.
inline Extended Ln(Extended x) {
  if (x == 0) Fail(FailureKind::DivisionByZero);
  if (x < 0) Fail(FailureKind::InvalidOperation);
  return std::log(x);
}

inline Extended Exp(Extended x) {
  const Extended result = std::exp(x);
  if (std::isinf(result) && std::isfinite(x)) Fail(FailureKind::Overflow);
  return result;
}

inline Extended Sqrt(Extended x) {
  if (x < 0) Fail(FailureKind::InvalidOperation);
  return std::sqrt(x);
}

// base ^ exponent by the evaluator's power rule: 1 for a zero exponent, 0 for a zero base with
// a positive exponent, binary exponentiation for whole exponents up to 2^31 - 1 in magnitude,
// otherwise e^(exponent * ln base).
Extended Power(Extended base, Extended exponent);

// Converts digits with at most one decimal comma (possibly trailing, as in "5,") to extended
// precision, independent of the locale. Fails with `FailureKind::Other` on any other text and
// on a value beyond the extended range.
Extended ParseDecimal(std::string_view digits);

}  // namespace tsifroslov::extended
