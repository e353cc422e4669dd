// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <stop_token>
#include <string>
#include <string_view>

#include "cli/locale_charset.h"
#include "cli/terminal_progress.h"

namespace tsifroslov::cli {

// Standard output and standard error of the program. Results go out as whole lines: buffered
// for speed and flushed at least every 100 ms of a run, or line by line when standard output is
// a terminal, and never while the progress bar is on the terminal. A failed write stops the run
// through `stop` and nothing more is written.
class Console {
 public:
  Console(const LocaleCharset& charset, std::stop_source stop);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  TerminalProgress& progress() { return progress_; }
  const TerminalProgress& progress() const { return progress_; }
  // Whether standard output goes to a terminal, a pipe or a socket: somebody reads the lines as
  // they come, so they are flushed during a run.
  bool OutputWatched() const { return watched_; }

  // A line of UTF-8 text, written in the locale's character set.
  void WriteLine(std::string_view line);
  // A piece of a line written as it is (JSON is UTF-8 whatever the locale).
  void WriteRaw(std::string_view piece);
  // Ends a line begun with WriteRaw.
  void EndLine();
  void FlushIfDue();
  void Flush();

  // "tsifroslov-cli: " and `message` on a line of standard error, the bar removed first.
  void Message(std::string_view message);

  // The errno of the first failed write of standard output, 0 while none failed.
  int write_error() const { return write_error_; }

 private:
  void Append(std::string_view bytes);
  void WriteOut(const char* bytes, std::size_t size);

  const LocaleCharset& charset_;
  std::stop_source stop_;
  TerminalProgress progress_;
  bool line_by_line_;
  bool watched_;
  std::string buffer_;
  int write_error_ = 0;
  std::chrono::steady_clock::time_point last_flush_;
};

}  // namespace tsifroslov::cli
