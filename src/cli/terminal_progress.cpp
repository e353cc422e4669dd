// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rebus/utf8.h"

namespace tsifroslov::cli {
namespace {

constexpr int kLongestBar = 40;
constexpr int kShortestBarWithLabel = 10;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

int TerminalColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

void WriteToTerminal(const std::string& text) {
  // A failed write to the terminal leaves nothing to tell it to.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

TerminalProgress::TerminalProgress() : enabled_(isatty(STDERR_FILENO) == 1) {
  const char* term = std::getenv("TERM");
  dumb_ = term != nullptr && std::strcmp(term, "dumb") == 0;
}

TerminalProgress::~TerminalProgress() { Clear(); }

void TerminalProgress::SetMaximum(std::int64_t maximum) {
  maximum_ = maximum;
  label_.clear();
  position_ = 0;
  // The first drawing waits as long as a redraw would, so that a quick run shows no bar at all.
  last_draw_ = std::chrono::steady_clock::now();
}

void TerminalProgress::SetPosition(std::int64_t position) {
  if (position > 0) position_ = position;
  if (!enabled_ || maximum_ <= 0 || position <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  Draw(static_cast<int>(fraction() * 1000), TerminalColumns());
}

double TerminalProgress::fraction() const {
  if (maximum_ <= 0) return 0;
  return std::min(1.0, static_cast<double>(position_) / static_cast<double>(maximum_));
}

void TerminalProgress::Draw(int permille, int columns) {
  char percent[16];
  std::snprintf(percent, sizeof percent, "%5.1f%%", permille / 10.0);
  // One column stays free: writing the last one makes some terminals wrap at once.
  const int room = columns - 1;
  const int percent_width = static_cast<int>(std::strlen(percent));
  // The label takes its room from the bar, as long as a bar of some use is left.
  bool with_label = !label_.empty();
  const int label_width = with_label ? static_cast<int>(CountCharacters(label_)) + 1 : 0;
  int bar = std::min(kLongestBar, room - 3 - percent_width - label_width);
  if (with_label && bar < kShortestBarWithLabel) {
    with_label = false;
    bar = std::min(kLongestBar, room - 3 - percent_width);
  }
  std::string line = "\r";
  if (bar >= 5) {
    const int filled = permille * bar / 1000;
    line += '[';
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(bar - filled), '.');
    line += "] ";
  }
  std::size_t width = line.size() - 1;
  if (static_cast<int>(std::strlen(percent)) <= room) {
    line += percent;
    width += std::strlen(percent);
  }
  if (with_label) {
    line += ' ';
    line += label_;
    width += static_cast<std::size_t>(label_width);
  }
  if (dumb_) {
    if (drawn_width_ > width)
      line.append(std::min(drawn_width_, static_cast<std::size_t>(room)) - width, ' ');
  } else {
    line += "\x1b[K";
  }
  WriteToTerminal(line);
  drawn_width_ = width;
  drawn_ = true;
}

void TerminalProgress::Clear() {
  if (!drawn_) return;
  if (dumb_) {
    const std::size_t room = static_cast<std::size_t>(TerminalColumns() - 1);
    std::string blank(std::min(drawn_width_, room) + 2, ' ');
    blank.front() = blank.back() = '\r';
    WriteToTerminal(blank);
  } else {
    WriteToTerminal("\r\x1b[K");
  }
  drawn_ = false;
  drawn_width_ = 0;
}

void TerminalProgress::ClearLine() {
  if (!enabled_) return;
  drawn_ = true;
  // As wide as the terminal: the row may hold anything.
  drawn_width_ = static_cast<std::size_t>(-1);
  Clear();
}

}  // namespace tsifroslov::cli
