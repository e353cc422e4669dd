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

  // Whether someone may read the lines as they come: standard output is a terminal or a pipe.
  bool Watched() const { return watched_; }
  void WriteLine(const std::string& line);
  // Called where the run reports progress.
  void FlushIfDue();
  void Flush();

 private:
  std::chrono::steady_clock::time_point last_flush_;
  bool watched_;
};

}  // namespace tsifroslov::cli
