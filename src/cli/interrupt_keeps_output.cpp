// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/interrupt_keeps_output.h"

#include <unistd.h>

#include <initializer_list>

namespace tsifroslov::cli {

InterruptKeepsOutput::InterruptKeepsOutput() {
  for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
    if (isatty(descriptor) != 1) continue;
    // Changing a terminal's settings from the background would stop the process (SIGTTOU).
    if (tcgetpgrp(descriptor) != getpgrp()) return;
    if (tcgetattr(descriptor, &original_) != 0 || (original_.c_lflag & NOFLSH) != 0) return;
    termios kept = original_;
    kept.c_lflag |= NOFLSH;
    if (tcsetattr(descriptor, TCSANOW, &kept) == 0) terminal_ = descriptor;
    return;
  }
}

InterruptKeepsOutput::~InterruptKeepsOutput() {
  if (terminal_ < 0) return;
  // Only the one flag goes back: something else may have changed the others meanwhile.
  termios now{};
  if (tcgetattr(terminal_, &now) != 0) return;
  now.c_lflag &= ~static_cast<tcflag_t>(NOFLSH);
  tcsetattr(terminal_, TCSANOW, &now);
}

}  // namespace tsifroslov::cli
