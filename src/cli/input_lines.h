// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tsifroslov::cli {

// The lines of standard input, one text each: the newline and the CR of a CR LF line are not
// part of the text, an empty line is an empty text, and a last line without a newline counts.
// Reading gives up as soon as `wake_descriptor` becomes readable (a stop was asked for).
class InputLines {
 public:
  explicit InputLines(int wake_descriptor) : wake_(wake_descriptor) {}

  // False at the end of the input, on a read error or when woken.
  bool Next(std::string& line);
  // The number of the line that Next gave last, counted from 1.
  int number() const { return number_; }
  // The errno of a failed read, 0 when the input ended normally (or a stop woke the reader).
  int read_error() const { return read_error_; }

 private:
  bool Fill();

  int wake_;
  std::string pending_;
  std::size_t start_ = 0;
  bool ended_ = false;
  int number_ = 0;
  int read_error_ = 0;
};

}  // namespace tsifroslov::cli
