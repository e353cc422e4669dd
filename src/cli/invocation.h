// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tsifroslov::cli {

enum class Command { kSolve, kCompose, kEval };

// What the command line asks for, once its arguments are parsed.
struct Invocation {
  Command command = Command::kSolve;
  // One text, or "-" for one text per line of standard input.
  std::string text;
  bool allow_leading_zeros = false;
  // Compare the sides' doubles instead of their exact values.
  bool double_equality = false;
  bool json = false;
  bool quiet = false;
  bool count_only = false;

  bool reads_standard_input() const { return text == "-"; }
};

}  // namespace tsifroslov::cli
