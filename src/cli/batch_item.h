// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tsifroslov::cli {

// One text to run: the argument, or a line of standard input.
struct BatchItem {
  std::string text;  // UTF-8
  // The line of standard input it came from; 0 for the argument.
  int line = 0;
  // Whether its results are preceded by a line naming it (more than one item is read).
  bool named = false;

  // "line N: " for messages about an item of standard input, empty for the argument.
  std::string MessagePrefix() const {
    return line == 0 ? std::string() : "line " + std::to_string(line) + ": ";
  }
};

}  // namespace tsifroslov::cli
