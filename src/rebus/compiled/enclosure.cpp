// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/enclosure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

namespace tsifroslov::compiled {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kExactLimit = 0x1p53;
// A gap this small may have been lost to a double below the normal range.
constexpr double kLeastGap = 0x1p-1000;
// The evaluator's whole powers multiply up to 2^31 - 1 times over; beyond that they go through
// logarithms, as non-whole ones do.
constexpr double kLargestWholeExponent = 2147483647.0;
constexpr std::int64_t kLargestWholeExponentInteger = 2147483647;

bool ExactWhole(double value) {
  return std::fabs(value) < kExactLimit &&
         static_cast<double>(static_cast<std::int64_t>(value)) == value;
}

// The least whole number at or above x, and the greatest at or below, for |x| < 2^53.
std::int64_t WholeAtOrAbove(double x) {
  const auto whole = static_cast<std::int64_t>(x);
  return static_cast<double>(whole) < x ? whole + 1 : whole;
}
std::int64_t WholeAtOrBelow(double x) {
  const auto whole = static_cast<std::int64_t>(x);
  return static_cast<double>(whole) > x ? whole - 1 : whole;
}

// A gap shrunk by the rounding of the product or power that made it, or 0 where it may have
// underflowed.
double RoundedGap(double gap) {
  const double shrunk = gap * (1 - kRelative);
  return shrunk >= kLeastGap ? shrunk : 0;
}

// A product of end points, where 0 times an infinite end is 0: the values themselves are
// finite, so a factor that is 0 makes the product 0.
double Product(double a, double b) { return a == 0 || b == 0 ? 0 : a * b; }

Enclosure Hull(std::initializer_list<double> ends) {
  Enclosure hull{kInfinity, -kInfinity};
  for (const double end : ends) {
    if (std::isnan(end)) return Enclosure::Unbounded();
    hull.lo = std::min(hull.lo, end);
    hull.hi = std::max(hull.hi, end);
  }
  return hull;
}

// x / [a, b] for a divisor range that holds no 0.
Enclosure Quotient(const Enclosure& x, double a, double b) {
  return Hull({x.lo / a, x.lo / b, x.hi / a, x.hi / b});
}

Enclosure Join(const Enclosure& x, const Enclosure& y) {
  Enclosure joined{std::min(x.lo, y.lo), std::max(x.hi, y.hi)};
  joined.gap = std::min(x.Gap(), y.Gap());
  joined.whole = x.whole && y.whole;
  return joined;
}

// How far a power may stray from the power of its operands, relative to it, here or in the
// evaluator: a whole power of n multiplies up to 62 times, and each rounding (2^-53 here,
// 2^-64 there) of a running square counts as often as that square goes into the result, 2n
// times at most; a power through logarithms errs by a few units of 2^-64 of e^y for every
// unit of |y| (at most about 745 for a result in the double range, below which kAbsolute
// covers the rest), less than 2^-46 in all; the double power here errs by one unit of 2^-52.
double PowerMargin(double largest_exponent) {
  const double n = std::min(largest_exponent, kLargestWholeExponent + 1);
  return (2 * n + 64) * 0x1p-52 + kRelative;
}

// The least and the greatest magnitude of x.
std::pair<double, double> Magnitudes(const Enclosure& x) {
  const double largest = std::max(std::fabs(x.lo), std::fabs(x.hi));
  if (x.lo <= 0 && x.hi >= 0) return {0, largest};
  return {std::min(std::fabs(x.lo), std::fabs(x.hi)), largest};
}

// Whole exponents up to this magnitude are raised by squaring here.
constexpr std::int64_t kSmallExponent = 64;

// x^n for a whole n of at most kSmallExponent in magnitude, by squaring: at most 12
// roundings, each counted at most 2n times (see PowerMargin).
double SmallWholePower(double x, std::int64_t n) {
  auto k = static_cast<std::uint64_t>(n < 0 ? -n : n);
  double result = 1;
  for (double running = x; k != 0; k >>= 1, running *= running) {
    if (k & 1u) result = Product(result, running);
  }
  return n < 0 ? 1 / result : result;
}

// The evaluator's rule for a base that is not negative: 1 for a zero exponent, 0 for a zero
// base under a positive one (a zero base under a negative exponent fails, and gives infinity
// here); otherwise the double power, within one unit of 2^-52.
double PowerOf(double base, double exponent) {
  if (exponent == 0) return 1;
  if (base == 0) return exponent > 0 ? 0 : kInfinity;
  return std::pow(base, exponent);
}

// x^n for x >= 0 and a whole n: by squaring where n is small, else as the double power.
double WholePowerOf(double x, std::int64_t n) {
  if (n == 0) return 1;
  if (x == 0) return n > 0 ? 0 : kInfinity;
  if (n >= -kSmallExponent && n <= kSmallExponent) return SmallWholePower(x, n);
  return std::pow(x, static_cast<double>(n));
}

// base^n for an exponent that is the whole number n (below 2^53) in every candidate.
Enclosure WholePower(const Enclosure& base, std::int64_t n) {
  if (n == 0) return Enclosure::Point(1, true);
  if (base.exact && n > 0 && n <= kSmallExponent) {
    // Whole numbers below 2^53 multiply exactly, and so do the evaluator's running squares,
    // none of which exceeds the result.
    double power = 1;
    for (std::int64_t i = 0; i < n && std::fabs(power) < kExactLimit; ++i) power *= base.lo;
    if (std::fabs(power) < kExactLimit) return Enclosure::Point(power, true);
  }
  auto [least, largest] = Magnitudes(base);
  // A zero base under a negative exponent fails: only magnitudes from the gap on count.
  if (n < 0 && least == 0) {
    least = base.Gap();
    if (least == 0) return Enclosure::Unbounded();
  }
  double low = WholePowerOf(least, n);
  double high = WholePowerOf(largest, n);
  if (n < 0) std::swap(low, high);
  Enclosure power;
  if (n % 2 == 0 || base.lo >= 0) {
    power = Hull({low, high});
  } else if (base.hi <= 0) {
    power = Hull({-high, -low});
  } else {
    power = Hull({-high, high});
  }
  // Products of whole doubles are whole; beyond 2^31 - 1 the power takes logarithms.
  power.whole = base.whole && n > 0 && n <= kLargestWholeExponentInteger;
  const double margin = PowerMargin(static_cast<double>(n < 0 ? -n : n));
  // The gap's own power errs as the power does, here and in the evaluator.
  if (n > 0 && !power.whole) {
    power.gap = RoundedGap(WholePowerOf(base.Gap(), n) * (1 - 2 * margin));
  }
  return Widened(power, margin);
}

}  // namespace

Enclosure GeneralProduct(const Enclosure& x, const Enclosure& y) {
  Enclosure product =
      Hull({Product(x.lo, y.lo), Product(x.lo, y.hi), Product(x.hi, y.lo), Product(x.hi, y.hi)});
  product.whole = x.whole && y.whole;
  product.exact = x.exact && y.exact && ExactWhole(product.lo);
  product.gap = RoundedGap(x.Gap() * y.Gap());
  return Widened(product, kRelative);
}

Enclosure GeneralQuotient(const Enclosure& x, const Enclosure& y) {
  // A divisor that is always 0 leaves the dividend; a dividend that is always 0 stays 0.
  if (y.lo == 0 && y.hi == 0) return x;
  if (x.lo == 0 && x.hi == 0) return x;
  if (y.lo > 0 || y.hi < 0) return Widened(Quotient(x, y.lo, y.hi), kRelative);
  // The divisor may be 0, where the dividend stays; otherwise it is at least its gap away.
  const double gap = y.Gap();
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
  if (exponent.exact) return WholePower(base, static_cast<std::int64_t>(exponent.lo));
  // b^e for b > 0 is monotone in b and in e, so its range over a box is that of its corners.
  // A negative base counts only under whole exponents, as plus or minus the power of its
  // magnitude.
  auto [least, largest] = Magnitudes(base);
  const bool zero_base = least == 0;
  if (zero_base && exponent.lo < 0) {
    least = base.Gap();
    if (least == 0) return base.lo < 0 ? Enclosure::Unbounded() : Enclosure{0, kInfinity};
  }
  Enclosure power;
  if (exponent.whole && std::fabs(exponent.lo) < kExactLimit &&
      std::fabs(exponent.hi) < kExactLimit) {
    // Whole exponents lie between the whole numbers inside their range.
    const std::int64_t lo = WholeAtOrAbove(exponent.lo);
    const std::int64_t hi = WholeAtOrBelow(exponent.hi);
    if (lo == hi) return WholePower(base, lo);
    power = Hull({WholePowerOf(least, lo), WholePowerOf(least, hi), WholePowerOf(largest, lo),
                  WholePowerOf(largest, hi)});
  } else {
    power = Hull({PowerOf(least, exponent.lo), PowerOf(least, exponent.hi),
                  PowerOf(largest, exponent.lo), PowerOf(largest, exponent.hi)});
  }
  // A zero base gives 0 under a positive exponent and 1 under 0, which the corners hold.
  if (zero_base) power.lo = std::min(power.lo, 0.0);
  if (base.lo < 0) power.lo = -power.hi;
  const double largest_exponent = std::max(std::fabs(exponent.lo), std::fabs(exponent.hi));
  return Widened(power, PowerMargin(largest_exponent));
}

}  // namespace tsifroslov::compiled
