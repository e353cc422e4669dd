// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tsifroslov::compiled {

// An interval that holds, for every candidate of a block that does not fail, both the exact
// value of a piece of a side and the double that the evaluator computes for it.
//
// Every operation is carried out on the end points in doubles and then widened outward by
// kRelative of each end point plus kAbsolute. That covers the roundings of both: the end
// points' own (at most 2^-53 relative) and the evaluator's extended operation with its store
// as double (at most 2^-64 + 2^-53), or 2^-1075 absolute each below the normal range; powers
// widen further by what their repeated products or logarithms may add. An end beyond the
// double range becomes infinite, which only widens the enclosure. A piece whose `exact` is
// set is one whole number below 2^53 computed without any rounding, so it is not widened.
struct Enclosure {
  double lo = 0;
  double hi = 0;
  // Every value is 0 or at least `gap` in magnitude (0: nothing known), for the exact values
  // and the doubles alike. The evaluator leaves the dividend when a divisor is 0, so only a
  // gap around 0 bounds a quotient by a divisor that may be 0.
  double gap = 0;
  // Every value is a whole number, exactly and as a double (so 0 or at least 1 in magnitude).
  bool whole = false;
  // lo == hi, a whole number below 2^53 that is exact and the evaluator's double alike.
  bool exact = false;

  static Enclosure Point(double value, bool is_exact);
  static Enclosure Unbounded();
  // The least magnitude that a value other than 0 can have.
  double Gap() const;
};

Enclosure Negate(const Enclosure& x);
Enclosure Add(const Enclosure& x, const Enclosure& y);
Enclosure Multiply(const Enclosure& x, const Enclosure& y);
// The evaluator's x / y: x itself where y is 0.
Enclosure Divide(const Enclosure& x, const Enclosure& y);
// The evaluator's power rule: 1 for a zero exponent, 0 for a zero base with a positive one;
// a negative base only under whole exponents, where its value is plus or minus the power of
// its magnitude.
Enclosure Power(const Enclosure& base, const Enclosure& exponent);

// [lo, hi] widened outward by `relative` of each end point and kAbsolute, unless `exact`.
Enclosure Widened(Enclosure x, double relative);

inline constexpr double kRelative = 0x1p-50;
inline constexpr double kAbsolute = 0x1p-1020;  // a normal double: no slow subnormal steps

}  // namespace tsifroslov::compiled
