// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <csignal>

#include <cstdlib>

#include "cli/exit_status.h"

namespace tsifroslov::cli {
namespace {

// Enough for the stop callbacks that run on the watcher (waking condition variables), many
// times over.
constexpr std::size_t kWatcherStackSize = std::size_t{64} * 1024;

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// A program started with standard input or output closed would get the pipe as that descriptor,
// read its input from the pipe or write its results into it.
int AboveStandardDescriptors(int descriptor) {
  if (descriptor > STDERR_FILENO) return descriptor;
  const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(descriptor);
  return moved;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = StopSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StopSignals::Watch() {
  std::call_once(watching_, [this] { StartWatcher(); });
}

int StopSignals::wake_descriptor() {
  Watch();
  return wake_read_;
}

void StopSignals::StartWatcher() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) == 0) {
    wake_read_ = AboveStandardDescriptors(ends[0]);
    wake_write_ = AboveStandardDescriptors(ends[1]);
  }
  // Detached: it waits until the process ends, which needs no joining. Its stack is small,
  // since setting up the usual 8 MB costs a noticeable part of a small run.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, kWatcherStackSize);
  pthread_t watcher;
  const auto wait = [](void* signals) -> void* {
    static_cast<StopSignals*>(signals)->Wait();
    return nullptr;
  };
  // Without the watcher the signals end the process as they would any other.
  if (pthread_create(&watcher, &attributes, wait, this) != 0) {
    const sigset_t set = StopSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
  pthread_attr_destroy(&attributes);
}

void StopSignals::Wait() {
  const sigset_t set = StopSignalSet();
  for (;;) {
    int number = 0;
    if (sigwait(&set, &number) != 0) continue;
    if (signal_.exchange(number) != 0) _exit(kExitSignalBase + number);
    source_.request_stop();
    if (wake_write_ >= 0) {
      const char byte = 1;
      [[maybe_unused]] const ssize_t written = write(wake_write_, &byte, 1);
    }
  }
}

}  // namespace tsifroslov::cli
