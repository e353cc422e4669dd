// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <csignal>

#include <cstdlib>
#include <thread>

#include "cli/exit_status.h"

namespace tsifroslov::cli {
namespace {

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
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) == 0) {
    wake_read_ = AboveStandardDescriptors(ends[0]);
    wake_write_ = AboveStandardDescriptors(ends[1]);
  }
  // Detached: it waits until the process ends, which needs no joining.
  std::thread([this] { Wait(); }).detach();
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
