// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tsifroslov::cli {

// A one-line progress bar on standard error, drawn only while standard error is a terminal:
// redrawn at most ten times a second, as wide as the terminal allows at each redraw (so it
// follows a resize), and removed before anything else is written to the terminal.
class TerminalProgress {
 public:
  TerminalProgress();
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // Whether the bar is drawn at all.
  bool Enabled() const { return enabled_; }
  // Starts a new run's bar (not drawn until a position is reported).
  void SetMaximum(std::int64_t maximum);
  void SetPosition(std::int64_t position);
  // A text after the percentage (how far in lines, the time left), left out where it does not
  // fit; UTF-8, one column per character.
  void SetLabel(std::string label) { label_ = std::move(label); }
  // Removes the bar, so that what is written next starts on a clean line.
  void Clear();
  // Also clears a row without the bar: a signal's "^C" echoed by the terminal.
  void ClearLine();

 private:
  double fraction() const;
  void Draw(int permille, int columns);

  bool enabled_;
  // TERM=dumb: no escape sequences, the bar is overwritten with spaces.
  bool dumb_;
  std::int64_t maximum_ = 0;
  std::int64_t position_ = 0;
  std::string label_;
  std::size_t drawn_width_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace tsifroslov::cli
