// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/divisor.h"

namespace tsifroslov::compiled {

Divisor::Divisor(std::uint64_t d) {
  if (d <= 1) return;
  trivial_ = false;
  shift_ = std::countr_zero(d);
  const std::uint64_t odd = d >> shift_;
  // Newton's iteration doubles the correct low bits of the inverse: 3 (odd * odd is 1 modulo
  // 8), then 6, 12, 24, 48, 96.
  std::uint64_t inverse = odd;
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  inverse_ = inverse;
  limit_ = ~std::uint64_t{0} / d;
}

}  // namespace tsifroslov::compiled
