#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace tsifroslov::cli {

// A one-line progress bar on standard error, drawn only while standard error is a terminal and
// redrawn at most a few times a second.
class TerminalProgress {
 public:
  TerminalProgress();
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // Whether the bar is drawn at all.
  bool Enabled() const { return enabled_; }
  void SetMaximum(std::int64_t maximum);
  void SetPosition(std::int64_t position);
  // Removes the bar so that later messages start on a clean line.
  void Clear();

 private:
  void Draw(int permille);

  bool enabled_;
  bool drawn_ = false;
  std::int64_t maximum_ = 0;
  int last_permille_ = -1;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace tsifroslov::cli
