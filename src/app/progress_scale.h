// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tsifroslov {

// Maps a run's 64-bit progress range onto the signed 32-bit range of a progress bar: values are
// divided by one common factor chosen from the maximum, so the position keeps its proportion.
class ProgressScale {
 public:
  // A maximum below 0 counts as 0.
  void SetMaximum(std::int64_t maximum);

  // At least 1, so that an empty range shows an empty bar.
  int BarMaximum() const;
  // The bar's value for a run position, kept within 0 and the bar's maximum.
  int BarValue(std::int64_t position) const;

 private:
  std::int64_t maximum_ = 100;
  std::int64_t factor_ = 1;
};

}  // namespace tsifroslov
