// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tsifroslov::cli {

enum class Command { kSolve, kCompose, kEval };

// What the command line asks for, once its arguments are parsed.
struct Invocation {
  Command command = Command::kSolve;
  // One text, or "-" for one text per line of standard input. For solve, the rebuses of the
  // command line joined by tabs, as a line of a batch holds them.
  std::string text;
  // solve: the rebuses of the command line, each whole (a tab in one is a letter).
  std::vector<std::string> rebuses;
  // solve: list at most this many solutions (0: all).
  std::int64_t limit = 0;
  bool allow_leading_zeros = false;
  // Compare the sides' doubles instead of their exact values.
  bool double_equality = false;
  bool json = false;
  bool quiet = false;
  bool count_only = false;

  bool reads_standard_input() const { return text == "-"; }
};

}  // namespace tsifroslov::cli
