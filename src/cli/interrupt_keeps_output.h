// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <termios.h>

namespace tsifroslov::cli {

// A terminal discards the output that it has not yet shown when Ctrl-C is typed, which would
// cut the last result lines (or the summary) in half. While it lives, this keeps the terminal
// of standard output or standard error from doing so (NOFLSH), when the program runs in the
// terminal's foreground; it puts the setting back when it goes.
class InterruptKeepsOutput {
 public:
  InterruptKeepsOutput();
  ~InterruptKeepsOutput();
  InterruptKeepsOutput(const InterruptKeepsOutput&) = delete;
  InterruptKeepsOutput& operator=(const InterruptKeepsOutput&) = delete;

 private:
  int terminal_ = -1;
  termios original_{};
};

}  // namespace tsifroslov::cli
