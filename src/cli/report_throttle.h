// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tsifroslov::cli {

// Runs report progress up to millions of times a second; the console looks at the clock (to
// redraw the bar or flush the lines found) only on every 256th report, which is still many times
// a second for any run.
class ReportThrottle {
 public:
  bool Due() noexcept { return (++reports_ & 255u) == 0; }

 private:
  std::uint32_t reports_ = 0;
};

}  // namespace tsifroslov::cli
