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
  // compose --solve: each composed line is solved.
  bool solve_lines = false;
  bool unique = false;
  // Keep the lines with 1 to this many solutions; 0 keeps every line.
  long long max_solutions = 0;
  // compose --solve: stop counting a line's solutions past this many; 0: count them all.
  long long count_limit = 0;
  // Lines solved at once; 0 means one per hardware thread.
  int jobs = 0;
  int shard_index = 0;
  int shard_count = 1;
  // compose --solve: only the first this many lines of the slice; 0: every line.
  long long first_lines = 0;

  bool reads_standard_input() const { return text == "-"; }
};

}  // namespace tsifroslov::cli
