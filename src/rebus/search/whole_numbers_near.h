// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "rebus/search/whole_number_limits.h"

namespace tsifroslov {

// The whole numbers within `error` of `value`, as a first and a last (empty when first > last);
// nothing when there are too many to try one by one or they leave the exact range of doubles.
struct WholeNumberRange {
  std::int64_t first = 0;
  std::int64_t last = -1;
};

inline std::optional<WholeNumberRange> WholeNumbersNear(double value, double error) {
  constexpr double kMostTried = 64;
  if (error == 0) {
    if (!(std::fabs(value) < kExactWholeLimit)) return WholeNumberRange{};
    if (value != std::floor(value)) return WholeNumberRange{};
    return WholeNumberRange{static_cast<std::int64_t>(value), static_cast<std::int64_t>(value)};
  }
  if (!(error <= kMostTried) || !(std::fabs(value) + error < kExactWholeLimit)) return std::nullopt;
  return WholeNumberRange{static_cast<std::int64_t>(std::ceil(value - error)),
                          static_cast<std::int64_t>(std::floor(value + error))};
}

}  // namespace tsifroslov
