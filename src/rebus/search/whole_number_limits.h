// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tsifroslov {

// Every whole number below 2^53 is an exact double, and sums of a few such stay far from 64-bit
// overflow: the bound under which the searches take a side's double as its integer value.
inline constexpr double kExactWholeLimit = 9007199254740992.0;  // 2^53

// The trailing decimal zeros of a nonzero weight: the column from which a letter counts.
inline int TrailingZeros(std::int64_t weight) {
  int zeros = 0;
  while (weight % 10 == 0) {
    weight /= 10;
    ++zeros;
  }
  return zeros;
}

}  // namespace tsifroslov
