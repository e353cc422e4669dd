// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

  static Enclosure Point(double value, bool is_exact) {
    Enclosure point{value, value};
    point.whole = is_exact;
    point.exact = is_exact;
    return point;
  }
  static Enclosure Unbounded() {
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  }
  // The least magnitude that a value other than 0 can have.
  double Gap() const {
    double least = gap;
    if (whole) least = std::max(least, 1.0);
    if (lo > 0) least = std::max(least, lo);
    if (hi < 0) least = std::max(least, -hi);
    return least;
  }
};

inline constexpr double kRelative = 0x1p-50;
inline constexpr double kAbsolute = 0x1p-1020;  // a normal double: no slow subnormal steps

// [lo, hi] widened outward by `relative` of each end point and kAbsolute, unless `exact`.
// Inline, as the steps below: the block check makes several for each term.
inline Enclosure Widened(Enclosure x, double relative) {
  if (x.exact) return x;
  if (std::isnan(x.lo) || std::isnan(x.hi)) return Enclosure::Unbounded();
  x.lo -= std::fabs(x.lo) * relative + kAbsolute;
  x.hi += std::fabs(x.hi) * relative + kAbsolute;
  return x;
}

inline Enclosure Negate(const Enclosure& x) {
  Enclosure negated = x;
  negated.lo = -x.hi;
  negated.hi = -x.lo;
  return negated;
}

inline Enclosure Add(const Enclosure& x, const Enclosure& y) {
  Enclosure sum{x.lo + y.lo, x.hi + y.hi};
  sum.whole = x.whole && y.whole;
  // Whole numbers below 2^53 add exactly, in double and in double.
  sum.exact = x.exact && y.exact && std::fabs(sum.lo) < 0x1p53 &&
              static_cast<double>(static_cast<std::int64_t>(sum.lo)) == sum.lo;
  return Widened(sum, kRelative);
}

// Any signs and ends, for `Multiply`.
Enclosure GeneralProduct(const Enclosure& x, const Enclosure& y);
// A divisor that may be 0 or negative, or ends that may be infinite, for `Divide`.
Enclosure GeneralQuotient(const Enclosure& x, const Enclosure& y);

inline Enclosure Multiply(const Enclosure& x, const Enclosure& y) {
  // Finite ends of no sign: the least and the greatest product are those of the ends, their
  // roundings keeping the order (the case of nearly every product of numbers).
  if (!(x.lo > 0 && y.lo > 0 && x.hi < std::numeric_limits<double>::infinity() &&
        y.hi < std::numeric_limits<double>::infinity())) {
    return GeneralProduct(x, y);
  }
  Enclosure product{x.lo * y.lo, x.hi * y.hi};
  product.whole = x.whole && y.whole;
  product.exact = x.exact && y.exact && product.lo < 0x1p53 &&
                  static_cast<double>(static_cast<std::int64_t>(product.lo)) == product.lo;
  const double gap = x.Gap() * y.Gap() * (1 - kRelative);
  product.gap = gap >= 0x1p-1000 ? gap : 0;
  return Widened(product, kRelative);
}

// The evaluator's x / y: x itself where y is 0.
inline Enclosure Divide(const Enclosure& x, const Enclosure& y) {
  // As above, for a dividend of no sign that is not always 0 and a divisor above 0.
  if (!(x.lo >= 0 && x.hi > 0 && y.lo > 0 && x.hi < std::numeric_limits<double>::infinity() &&
        y.hi < std::numeric_limits<double>::infinity())) {
    return GeneralQuotient(x, y);
  }
  return Widened({x.lo / y.hi, x.hi / y.lo}, kRelative);
}

// The evaluator's power rule: 1 for a zero exponent, 0 for a zero base with a positive one;
// a negative base only under whole exponents, where its value is plus or minus the power of
// its magnitude.
Enclosure Power(const Enclosure& base, const Enclosure& exponent);

}  // namespace tsifroslov::compiled
