// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_lines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace tsifroslov::cli {

// Cuts standard input into lines as the bytes arrive. Next searches the unread part of pending_
// and calls Fill only when no complete line is left there. Fill waits until input or a wake-up is
// ready and appends one read; once the input has ended, Next hands out an unterminated rest as the
// last line.
bool InputLines::Next(std::string& line) {
  for (;;) {
    const std::size_t newline = pending_.find('\n', start_);
    if (newline != std::string::npos || (ended_ && start_ < pending_.size())) {
      const std::size_t end = newline != std::string::npos ? newline : pending_.size();
      line.assign(pending_, start_, end - start_);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      start_ = newline != std::string::npos ? newline + 1 : pending_.size();
      ++number_;
      return true;
    }
    if (ended_ || !Fill()) return false;
  }
}

bool InputLines::Fill() {
  // Used lines are dropped once per read, not once per line, which would move the buffer each
  // time.
  pending_.erase(0, start_);
  start_ = 0;
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_, POLLIN, 0}};
  for (;;) {
    const int ready = poll(watched, wake_ >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    // The wake-up is checked before reading, so a stop wins even when input is ready too.
    if (ready < 0 || (wake_ >= 0 && watched[1].revents != 0)) return false;
    char buffer[1 << 16];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      if (got < 0) read_error_ = errno;
      ended_ = true;
      return start_ < pending_.size();
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
}

}  // namespace tsifroslov::cli
