// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/enclosure.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace tsifroslov::compiled {

namespace {

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
constexpr double kInfinityDouble = std::numeric_limits<double>::infinity();
constexpr long double kExactLimit = 0x1p53L;
// A gap this small may have been lost to a double below the normal range.
constexpr long double kLeastGap = 0x1p-1000L;
// The evaluator's whole powers multiply up to 2^31 - 1 times over; beyond that they go through
// logarithms, as non-whole ones do.
constexpr long double kLargestWholeExponent = 2147483647.0L;

bool ExactWhole(long double value) {
  return std::fabs(value) < kExactLimit && std::trunc(value) == value;
}

// A gap shrunk by the rounding of the product or power that made it, or 0 where it may have
// underflowed.
long double RoundedGap(long double gap) {
  const long double shrunk = gap * (1 - kRelative);
  return shrunk >= kLeastGap ? shrunk : 0;
}

// A product of end points, where 0 times an infinite end is 0: the values themselves are
// finite, so a factor that is 0 makes the product 0.
long double Product(long double a, long double b) { return a == 0 || b == 0 ? 0 : a * b; }

Enclosure Hull(std::initializer_list<long double> ends) {
  Enclosure hull{kInfinity, -kInfinity};
  for (const long double end : ends) {
    if (std::isnan(end)) return Enclosure::Unbounded();
    hull.lo = std::min(hull.lo, end);
    hull.hi = std::max(hull.hi, end);
  }
  return hull;
}

// x / [a, b] for a divisor range that holds no 0.
Enclosure Quotient(const Enclosure& x, long double a, long double b) {
  return Hull({x.lo / a, x.lo / b, x.hi / a, x.hi / b});
}

Enclosure Join(const Enclosure& x, const Enclosure& y) {
  Enclosure joined{std::min(x.lo, y.lo), std::max(x.hi, y.hi)};
  joined.gap = std::min(x.Gap(), y.Gap());
  joined.whole = x.whole && y.whole;
  return joined;
}

// How far the evaluator's power may stray from the power of its operands, relative to it: a
// whole power of n multiplies up to 62 times, and each rounding of a running square counts
// as often as that square goes into the result, 2n times at most; a power through logarithms
// errs by a few units of 2^-64 of e^y for every unit of |y| (at most about 745 for a result
// in the double range, below which kAbsolute covers the rest).
long double PowerMargin(long double largest_exponent) {
  const long double n = std::min(largest_exponent, kLargestWholeExponent + 1);
  return (2 * n + 4096) * 0x1p-63L + kRelative;
}

// The least and the greatest magnitude of x.
std::pair<long double, long double> Magnitudes(const Enclosure& x) {
  const long double largest = std::max(std::fabs(x.lo), std::fabs(x.hi));
  if (x.lo <= 0 && x.hi >= 0) return {0, largest};
  return {std::min(std::fabs(x.lo), std::fabs(x.hi)), largest};
}

// x^n for a whole n of at most 64 in magnitude, by squaring in long double: at most 12
// roundings, each counted at most 2n times (see PowerMargin).
long double SmallWholePower(long double x, long double n) {
  auto k = static_cast<unsigned>(std::fabs(n));
  long double result = 1;
  for (long double running = x; k != 0; k >>= 1, running *= running) {
    if (k & 1u) result = Product(result, running);
  }
  return n < 0 ? 1 / result : result;
}

// The end of a long double range as a double, rounded outward.
double Outward(long double end, bool up) {
  const auto rounded = static_cast<double>(end);
  if (up ? rounded >= end : rounded <= end) return rounded;
  return std::nextafter(rounded, up ? kInfinityDouble : -kInfinityDouble);
}

// The evaluator's rule for a base that is not negative: 1 for a zero exponent, 0 for a zero
// base under a positive one (a zero base under a negative exponent fails, and gives infinity
// here). Small whole exponents by squaring in long double; otherwise the double power (within
// one unit of 2^-52) of base and exponent, which the caller has rounded to doubles outward.
long double PowerOf(long double base, long double exponent) {
  if (exponent == 0) return 1;
  if (base == 0) return exponent > 0 ? 0 : kInfinity;
  if (std::fabs(exponent) <= 64 && std::trunc(exponent) == exponent) {
    return SmallWholePower(base, exponent);
  }
  return std::pow(static_cast<double>(base), static_cast<double>(exponent));
}

// base^n for an exponent that is the whole number n in every candidate.
Enclosure WholePower(const Enclosure& base, long double n) {
  if (n == 0) return Enclosure::Point(1, true);
  if (base.exact && n > 0 && n <= 64) {
    // Whole numbers below 2^53 multiply exactly, and so do the evaluator's running squares,
    // none of which exceeds the result.
    long double power = 1;
    for (int i = 0; i < static_cast<int>(n) && std::fabs(power) < kExactLimit; ++i) {
      power *= base.lo;
    }
    if (std::fabs(power) < kExactLimit) return Enclosure::Point(power, true);
  }
  auto [least, largest] = Magnitudes(base);
  // A zero base under a negative exponent fails: only magnitudes from the gap on count.
  if (n < 0 && least == 0) {
    least = base.Gap();
    if (least == 0) return Enclosure::Unbounded();
  }
  long double low = 0;
  long double high = 0;
  if (std::fabs(n) <= 64) {
    low = SmallWholePower(least, n);
    high = SmallWholePower(largest, n);
  } else {
    // x^n is monotone in x >= 0, so widening the magnitudes' range keeps it inside.
    low = PowerOf(Outward(least, false), n);
    high = PowerOf(Outward(largest, true), n);
  }
  if (n < 0) std::swap(low, high);
  Enclosure power;
  if (std::fmod(n, 2) == 0 || base.lo >= 0) {
    power = Hull({low, high});
  } else if (base.hi <= 0) {
    power = Hull({-high, -low});
  } else {
    power = Hull({-high, high});
  }
  // Products of whole doubles are whole; beyond 2^31 - 1 the power takes logarithms.
  power.whole = base.whole && n > 0 && n <= kLargestWholeExponent;
  if (n > 0) power.gap = RoundedGap(std::pow(base.Gap(), n));
  return Widened(power, PowerMargin(std::fabs(n)));
}

}  // namespace

Enclosure Enclosure::Point(long double value, bool is_exact) {
  Enclosure point{value, value};
  point.whole = is_exact;
  point.exact = is_exact;
  return point;
}

Enclosure Enclosure::Unbounded() { return {-kInfinity, kInfinity}; }

long double Enclosure::Gap() const {
  long double least = gap;
  if (whole) least = std::max(least, 1.0L);
  if (lo > 0) least = std::max(least, lo);
  if (hi < 0) least = std::max(least, -hi);
  return least;
}

bool Enclosure::Bounded() const { return std::isfinite(lo) && std::isfinite(hi); }

Enclosure Widened(Enclosure x, long double relative) {
  if (x.exact) return x;
  if (std::isnan(x.lo) || std::isnan(x.hi)) return Enclosure::Unbounded();
  x.lo -= std::fabs(x.lo) * relative + kAbsolute;
  x.hi += std::fabs(x.hi) * relative + kAbsolute;
  if (x.whole) {
    // Whole values lie between the whole numbers inside; one alone is the exact value and
    // the double alike.
    x.lo = std::ceil(x.lo);
    x.hi = std::floor(x.hi);
    x.exact = x.lo == x.hi && std::fabs(x.lo) < kExactLimit;
  }
  return x;
}

Enclosure Negate(const Enclosure& x) {
  Enclosure negated = x;
  negated.lo = -x.hi;
  negated.hi = -x.lo;
  return negated;
}

Enclosure Add(const Enclosure& x, const Enclosure& y) {
  Enclosure sum{x.lo + y.lo, x.hi + y.hi};
  sum.whole = x.whole && y.whole;
  // Whole numbers below 2^53 add exactly, in long double and in double.
  sum.exact = x.exact && y.exact && ExactWhole(sum.lo);
  return Widened(sum, kRelative);
}

Enclosure Multiply(const Enclosure& x, const Enclosure& y) {
  Enclosure product =
      Hull({Product(x.lo, y.lo), Product(x.lo, y.hi), Product(x.hi, y.lo), Product(x.hi, y.hi)});
  product.whole = x.whole && y.whole;
  product.exact = x.exact && y.exact && ExactWhole(product.lo);
  product.gap = RoundedGap(x.Gap() * y.Gap());
  return Widened(product, kRelative);
}

Enclosure Divide(const Enclosure& x, const Enclosure& y) {
  // A divisor that is always 0 leaves the dividend; a dividend that is always 0 stays 0.
  if (y.lo == 0 && y.hi == 0) return x;
  if (x.lo == 0 && x.hi == 0) return x;
  if (y.lo > 0 || y.hi < 0) return Widened(Quotient(x, y.lo, y.hi), kRelative);
  // The divisor may be 0, where the dividend stays; otherwise it is at least its gap away.
  const long double gap = y.Gap();
  if (gap == 0) return Enclosure::Unbounded();
  Enclosure quotient = x;
  quotient.exact = false;
  if (y.hi >= gap) quotient = Join(quotient, Quotient(x, gap, y.hi));
  if (y.lo <= -gap) quotient = Join(quotient, Quotient(x, y.lo, -gap));
  quotient.gap = 0;
  quotient.whole = false;
  return Widened(quotient, kRelative);
}

Enclosure Power(const Enclosure& base, const Enclosure& exponent) {
  if (exponent.exact) return WholePower(base, exponent.lo);
  // b^e for b > 0 is monotone in b and in e, so its range over a box is that of its corners.
  // A negative base counts only under whole exponents, as plus or minus the power of its
  // magnitude.
  auto [least, largest] = Magnitudes(base);
  const bool zero_base = least == 0;
  if (zero_base && exponent.lo < 0) {
    least = base.Gap();
    if (least == 0) return base.lo < 0 ? Enclosure::Unbounded() : Enclosure{0, kInfinity};
  }
  long double base_lo = least;
  long double base_hi = largest;
  long double exponent_lo = exponent.lo;
  long double exponent_hi = exponent.hi;
  if (!exponent.whole || std::max(std::fabs(exponent_lo), std::fabs(exponent_hi)) > 64) {
    // The box rounded outward to doubles holds the box, so its corners bound the range.
    base_lo = Outward(least, false);
    base_hi = Outward(largest, true);
    exponent_lo = Outward(exponent.lo, false);
    exponent_hi = Outward(exponent.hi, true);
  }
  Enclosure power = Hull({PowerOf(base_lo, exponent_lo), PowerOf(base_lo, exponent_hi),
                          PowerOf(base_hi, exponent_lo), PowerOf(base_hi, exponent_hi)});
  // A zero base gives 0 under a positive exponent and 1 under 0, which the corners hold.
  if (zero_base) power.lo = std::min(power.lo, 0.0L);
  if (base.lo < 0) power.lo = -power.hi;
  const long double largest_exponent = std::max(std::fabs(exponent.lo), std::fabs(exponent.hi));
  return Widened(power, PowerMargin(largest_exponent));
}

}  // namespace tsifroslov::compiled
