// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tsifroslov::cli {
namespace {

// Collects results in a buffer and writes them to standard output, which may share a terminal with
// the progress bar and the messages. WriteLine and WriteRaw append, EndLine and FlushIfDue decide
// when to flush, and Flush empties the buffer through WriteOut. The first failed write is
// remembered, requests a stop and makes later appends and writes do nothing.
constexpr std::size_t kBufferSize = 1 << 16;
constexpr auto kFlushInterval = std::chrono::milliseconds(100);

bool StandardOutputIsAStream() {
  struct stat status {};
  if (fstat(STDOUT_FILENO, &status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

}  // namespace

Console::Console(const LocaleCharset& charset, std::stop_source stop)
    : charset_(charset),
      stop_(std::move(stop)),
      line_by_line_(isatty(STDOUT_FILENO) == 1),
      watched_(line_by_line_ || StandardOutputIsAStream()),
      last_flush_(std::chrono::steady_clock::now()) {
  buffer_.reserve(kBufferSize);
}

Console::~Console() { Flush(); }

void Console::WriteLine(std::string_view line) {
  // The view may point to a temporary string; it lives until the end of this statement, and Append
  // has copied the bytes by then.
  Append(charset_.converts() ? std::string_view(charset_.FromUtf8(line)) : line);
  EndLine();
}

void Console::WriteRaw(std::string_view piece) {
  Append(piece);
  // On a terminal a line goes out whole, so the bar never lands inside it.
  if (!line_by_line_ && buffer_.size() >= kBufferSize) Flush();
}

void Console::EndLine() {
  Append("\n");
  if (line_by_line_ || buffer_.size() >= kBufferSize) Flush();
}

void Console::Append(std::string_view bytes) {
  if (write_error_ != 0) return;
  buffer_.append(bytes);
}

void Console::FlushIfDue() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_flush_ >= kFlushInterval) Flush();
}

void Console::Flush() {
  // The time is renewed even with nothing to write, so FlushIfDue waits a full interval again.
  last_flush_ = std::chrono::steady_clock::now();
  if (buffer_.empty()) return;
  if (line_by_line_) progress_.Clear();
  WriteOut(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void Console::WriteOut(const char* bytes, std::size_t size) {
  while (size > 0 && write_error_ == 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, size);
    if (written < 0) {
      // A signal came before any byte was written, which is no failure: the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      write_error_ = errno;
      stop_.request_stop();
      return;
    }
    // write may take only part of the bytes, as on a pipe; the loop goes on with the rest.
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void Console::Message(std::string_view message) {
  // The results before it go out first, so that both streams read in order when joined.
  Flush();
  progress_.Clear();
  std::string line = "tsifroslov-cli: ";
  line += message;
  line += '\n';
  if (charset_.converts()) line = charset_.FromUtf8(line);
  // Standard error has nowhere to report its own failure.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace tsifroslov::cli
