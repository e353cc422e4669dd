// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rebus/letter_limit.h"

namespace tsifroslov::compiled {

constexpr std::size_t kMaxLetters = kLetterLimit;

// In the shape, letter j is the byte j + 1: no character of a filled-in side is below 32.
constexpr char kFirstLetterByte = 1;

inline bool IsLetterByte(char c) {
  return c >= kFirstLetterByte && c < kFirstLetterByte + static_cast<char>(kMaxLetters);
}

inline int LetterOfByte(char c) { return c - kFirstLetterByte; }

// What a letter stands for in a candidate: always a digit.
inline bool IsDigitLike(char c) { return (c >= '0' && c <= '9') || IsLetterByte(c); }

// Whole numbers of up to 19 digits are below 2^64: exact in the 64-bit significand.
constexpr int kMantissaDigits = 19;

// How many last digits of each number the residue check looks at, at most.
constexpr int kResidueDigits = 6;

// One number as ReadNumber collects it, letters as their bytes.
struct Number {
  std::string text;
  int fraction_digits = 0;
  int digit_count = 0;
  bool fits_mantissa = false;  // at most 19 digits: the digits as a whole number fit 64 bits
  // The written digits as one whole number, the comma ignored and every letter 0: the mantissa
  // while every letter stands for 0.
  std::uint64_t written_mantissa = 0;
  // The last digits, units first: a letter index, or -1 - digit for a written digit.
  std::array<std::int8_t, kResidueDigits> last_places{};
};

struct Primary {
  bool is_group = false;
  int index = 0;  // a sum for a group, else a number
};

struct Factor {
  char op = '+';
  bool negative = false;
  bool has_exponent = false;
  Primary base;
  Primary exponent;
};

// Element `i` of a vector or array: the shape keeps its indices in ints.
template <typename Container>
decltype(auto) At(Container& container, int i) {
  return container[static_cast<std::size_t>(i)];
}

struct Range {
  int first = 0;
  int count = 0;
};

// Both sides' structure in one arena, cut as the evaluator cuts the text: a sum is a range of
// `term_list` (indices of `terms`), a term a range of `factors`. A group's sum is laid out
// before every sum that holds it. Built once by the parser, read-only afterwards.
struct Shape {
  std::vector<Number> numbers;
  std::vector<Factor> factors;
  std::vector<Range> terms;
  std::vector<Range> sums;
  std::vector<int> term_list;

  // Term `t` of sum `sum`.
  Range TermOf(Range sum, int t) const { return At(terms, At(term_list, sum.first + t)); }
};

// The letters whose digits a term, or a primary, reads (bit j: letter j), groups and exponents
// included.
std::uint32_t LettersOf(const Shape& shape, Range term);
std::uint32_t LettersOf(const Shape& shape, Primary primary);

}  // namespace tsifroslov::compiled
