// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <mutex>
#include <stop_token>

namespace tsifroslov::cli {

// SIGINT and SIGTERM become a stop request instead of ending the process: a thread of its own
// waits for them (they are blocked everywhere else), asks the running engine to stop and wakes
// a reader waiting for standard input. A second signal ends the process at once.
//
// Starting that thread costs more than a small solve, so it starts only once the process may
// take long or wait for somebody else: at `Watch`. Until then a signal waits, blocked. A process
// that never watches ends within moments, having written nowhere that could make it wait, as if
// the signal had come just after it.
class StopSignals {
 public:
  // Blocks the two signals; call before any other thread exists.
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Starts the watcher unless it runs already. Called from the main thread: when the watcher
  // cannot start, the signals are unblocked there and end the process as any other would.
  void Watch();

  std::stop_token token() const { return source_.get_token(); }
  // For whatever else must end the run the same way (a failed write).
  std::stop_source source() const { return source_; }
  bool stopped() const { return signal_ != 0; }
  // The signal that asked to stop, 0 when none did.
  int signal_number() const { return signal_; }
  // Becomes readable once a stop was asked for; whoever waits on it may wait long, so the
  // watcher starts first.
  int wake_descriptor();

 private:
  void StartWatcher();
  void Wait();

  std::stop_source source_;
  std::atomic<int> signal_{0};
  int wake_read_ = -1;
  int wake_write_ = -1;
  std::once_flag watching_;
};

}  // namespace tsifroslov::cli
