// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace tsifroslov::cli {

// Result lines on standard output, buffered for speed but flushed at least every 100 ms of a
// run, so that a reader of a pipe sees lines as they are found.
class ResultStream {
 public:
  ResultStream();
  ~ResultStream();
  ResultStream(const ResultStream&) = delete;
  ResultStream& operator=(const ResultStream&) = delete;

  void WriteLine(const std::string& line);
  // Called where the run reports progress.
  void FlushIfDue();
  void Flush();

 private:
  std::chrono::steady_clock::time_point last_flush_;
};

}  // namespace tsifroslov::cli
