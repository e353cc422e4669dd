/*
 * Result lines pass through stdio into one large buffer, and this code decides when it is pushed
 * out early. WriteLine never looks at the clock; FlushIfDue and Flush share the time of the last
 * flush.
 */
#include "cli/result_stream.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tsifroslov::cli {
namespace {

constexpr auto kFlushInterval = std::chrono::milliseconds(100);

bool StandardOutputWatched() {
  struct stat status {};
  if (fstat(STDOUT_FILENO, &status) != 0) return false;
  return isatty(STDOUT_FILENO) == 1 || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

}  // namespace

ResultStream::ResultStream()
    : last_flush_(std::chrono::steady_clock::now()), watched_(StandardOutputWatched()) {
  // Static because stdout keeps using the buffer after this object is gone, up to the flush at
  // exit.
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

ResultStream::~ResultStream() { Flush(); }

void ResultStream::WriteLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void ResultStream::FlushIfDue() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_flush_ >= kFlushInterval) {
    std::fflush(stdout);
    last_flush_ = now;
  }
}

void ResultStream::Flush() {
  std::fflush(stdout);
  last_flush_ = std::chrono::steady_clock::now();
}

}  // namespace tsifroslov::cli
