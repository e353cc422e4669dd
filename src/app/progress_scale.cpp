// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/progress_scale.h"

#include <algorithm>
#include <limits>

namespace tsifroslov {

void ProgressScale::SetMaximum(std::int64_t maximum) {
  constexpr std::int64_t kBarLimit = std::numeric_limits<int>::max();
  maximum_ = std::max<std::int64_t>(maximum, 0);
  factor_ = maximum_ / kBarLimit + 1;
}

int ProgressScale::BarMaximum() const {
  // A bar whose range is 0 to 0 turns into a busy indicator; an empty range shows as empty.
  return std::max(static_cast<int>(maximum_ / factor_), 1);
}

int ProgressScale::BarValue(std::int64_t position) const {
  return static_cast<int>(std::clamp<std::int64_t>(position, 0, maximum_) / factor_);
}

}  // namespace tsifroslov
