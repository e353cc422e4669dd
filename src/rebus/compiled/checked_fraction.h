// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace tsifroslov::compiled {

// An exact rational as a numerator over a positive denominator, both 64-bit, not necessarily in
// lowest terms. Every operation reports false when a result does not fit; the value is then
// unknown and the caller gives up on the candidate. No default values: a program's stack is not
// cleared for each candidate.
struct CheckedFraction {
  std::int64_t numerator;
  std::int64_t denominator;

  bool IsZero() const { return numerator == 0; }
  bool IsWhole() const { return numerator % denominator == 0; }
};

inline bool Negate(CheckedFraction& x) {
  return !__builtin_sub_overflow(std::int64_t{0}, x.numerator, &x.numerator);
}

inline bool Add(CheckedFraction& x, const CheckedFraction& y) {
  if (x.denominator == y.denominator) {
    return !__builtin_add_overflow(x.numerator, y.numerator, &x.numerator);
  }
  std::int64_t left = 0;
  std::int64_t right = 0;
  if (__builtin_mul_overflow(x.numerator, y.denominator, &left) ||
      __builtin_mul_overflow(y.numerator, x.denominator, &right) ||
      __builtin_add_overflow(left, right, &x.numerator)) {
    return false;
  }
  return !__builtin_mul_overflow(x.denominator, y.denominator, &x.denominator);
}

inline bool Multiply(CheckedFraction& x, const CheckedFraction& y) {
  return !__builtin_mul_overflow(x.numerator, y.numerator, &x.numerator) &&
         !__builtin_mul_overflow(x.denominator, y.denominator, &x.denominator);
}

// `y` is not 0.
inline bool Divide(CheckedFraction& x, const CheckedFraction& y) {
  std::int64_t numerator = 0;
  std::int64_t denominator = 0;
  if (__builtin_mul_overflow(x.numerator, y.denominator, &numerator) ||
      __builtin_mul_overflow(x.denominator, y.numerator, &denominator)) {
    return false;
  }
  if (denominator < 0 && (__builtin_sub_overflow(std::int64_t{0}, numerator, &numerator) ||
                          __builtin_sub_overflow(std::int64_t{0}, denominator, &denominator))) {
    return false;
  }
  x = {numerator, denominator};
  return true;
}

inline void Reduce(CheckedFraction& x) {
  // The magnitude of the least numerator has no 64-bit value; it is left as it is.
  if (x.numerator == INT64_MIN) return;
  const std::int64_t divisor = std::gcd(x.numerator, x.denominator);
  if (divisor > 1) {
    x.numerator /= divisor;
    x.denominator /= divisor;
  }
}

// Whether x and y are the same number; the cross products are exact in 128 bits.
inline bool Equal(const CheckedFraction& x, const CheckedFraction& y) {
  __extension__ using Wide = __int128;
  return static_cast<Wide>(x.numerator) * y.denominator ==
         static_cast<Wide>(y.numerator) * x.denominator;
}

}  // namespace tsifroslov::compiled
