// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsifroslov::exact {

// One side of a filled-in equation as the evaluator reads it: its sums, terms, factors and
// numbers, cut at the same places, with the same signs and the same one "^" per factor. The
// text may hold letter slots (bytes 1 to 10, slot j standing for digit slot j - 1) in place of
// digits, so that a rebus is read once per run and each candidate only supplies its digits.
struct SideTree {
  struct Number {
    std::string digits;  // digits and slots without the decimal comma
    int fraction_digits = 0;
  };
  struct Primary {
    bool is_group = false;
    int index = 0;     // into sums for a group, else into numbers
    std::string text;  // as written, brackets included: the evaluator reads it alone alike
  };
  struct Factor {
    char op = '+';  // the operator in front: "+" (also for the first factor), "*" or "/"
    bool negative = false;
    bool has_exponent = false;
    Primary base;
    Primary exponent;
    std::string text;  // as written without its operator, a "-" included
  };
  struct Term {
    std::vector<Factor> factors;
  };
  struct Sum {
    std::vector<int> terms;
  };

  std::vector<Number> numbers;
  std::vector<Term> terms;
  std::vector<Sum> sums;
  int root = 0;  // the side's outermost sum
};

// The first slot byte; slot j (0-based) is this byte plus j.
inline constexpr char kFirstSlotByte = 1;
inline constexpr int kSlotCount = 10;

// Reads `text` as the evaluator would. Nothing when the evaluator would set an error code on
// it for any digits, or when it holds anything but digits, slots, decimal marks, brackets,
// spaces and the five signs (a name): such a side never reaches an exact comparison.
std::optional<SideTree> ReadSide(std::string_view text);

}  // namespace tsifroslov::exact
