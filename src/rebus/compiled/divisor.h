// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>

namespace tsifroslov::compiled {

// A divisibility test by a fixed divisor without a division: with d = odd * 2^shift, x is a
// multiple of d exactly when (x * odd^-1 mod 2^64) rotated right by `shift` is at most
// (2^64 - 1) / d, since multiplying by the inverse maps the multiples of d one to one onto
// 0 ... (2^64 - 1) / d.
class Divisor {
 public:
  // Divides everything: the test is left to the caller's range (d = 0) or trivial (d = 1).
  Divisor() = default;
  explicit Divisor(std::uint64_t d);

  bool Divides(std::int64_t x) const {
    if (trivial_) return true;
    const std::uint64_t magnitude =
        x < 0 ? 0 - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
    return std::rotr(magnitude * inverse_, shift_) <= limit_;
  }

 private:
  bool trivial_ = true;  // d is 0 or 1: nothing to test (0 leaves it to the range)
  std::uint64_t inverse_ = 1;
  int shift_ = 0;
  std::uint64_t limit_ = 0;
};

}  // namespace tsifroslov::compiled
