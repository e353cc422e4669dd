// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tsifroslov::cli_test {

// What a terminal shows after a program's output, as a terminal of the xterm kind draws it:
// printable characters, CR, LF, backspace, "ESC [ K" (erase to the end of the row), wrapping at
// the right edge, and a resize that cuts rows. Rows are never scrolled away, so the whole
// history can be read.
class TerminalScreen {
 public:
  explicit TerminalScreen(int columns) : columns_(columns) {}

  void Feed(std::string_view bytes);
  void Resize(int columns);

  // Every row from the first, without trailing spaces, with the empty rows at the end removed.
  std::vector<std::string> Rows() const;
  // The row the cursor is on.
  std::string CursorRow() const;

 private:
  void Put(std::string character);
  std::vector<std::string>& Row();
  static std::string Text(const std::vector<std::string>& cells);

  int columns_;
  std::vector<std::vector<std::string>> rows_{1};
  std::size_t row_ = 0;
  int column_ = 0;
  std::string pending_;
};

}  // namespace tsifroslov::cli_test
