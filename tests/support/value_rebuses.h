// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tsifroslov {

// Random rebuses whose sides the compiled form computes by values: quotients, powers, roots,
// decimals with either mark, negative values, divisors that may be 0, huge exponents and long
// numbers, built as expressions over `letters` so that most of them parse.
class ValueRebusGenerator {
 public:
  ValueRebusGenerator(std::mt19937& random, std::string letters)
      : random_(random), letters_(std::move(letters)) {}

  std::string Rebus() {
    std::string left = Sum(0);
    if (Percent() < 15) left = "-" + left;
    // Now and then the same side with two letters swapped, which often has solutions.
    if (Percent() < 35) {
      const char a = Letter();
      const char b = Letter();
      std::string right = left;
      for (char& c : right) c = c == a ? b : c == b ? a : c;
      return left + "=" + right;
    }
    return left + "=" + Sum(0);
  }

 private:
  int Percent() { return std::uniform_int_distribution<int>(0, 99)(random_); }
  char Letter() {
    return letters_[std::uniform_int_distribution<std::size_t>(0, letters_.size() - 1)(random_)];
  }
  char Digit() {
    return static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random_));
  }
  template <typename T>
  const T& Pick(const std::vector<T>& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random_)];
  }

  static std::string Grouped(const std::string& inner) {
    std::string text = "(";
    text += inner;
    text += ')';
    return text;
  }

  std::string Sum(int depth) {
    std::string text = Term(depth);
    for (int terms = std::uniform_int_distribution<int>(0, 2)(random_); terms > 0; --terms) {
      text += Percent() < 55 ? '+' : '-';
      text += Term(depth);
    }
    return text;
  }

  std::string Term(int depth) {
    std::string text = Factor(depth);
    for (int factors = std::uniform_int_distribution<int>(0, 2)(random_); factors > 0; --factors) {
      const bool product = Percent() < 45;
      text += product ? '*' : '/';
      text += product ? Factor(depth) : Divisor(depth);
    }
    return text;
  }

  std::string Factor(int depth) {
    std::string text = Primary(depth);
    if (Percent() < 40) {
      text += '^';
      text += Exponent(depth);
    }
    return text;
  }

  std::string Primary(int depth) {
    const int kind = Percent();
    if (kind < 15 && depth < 2) return Grouped(Sum(depth + 1));
    if (kind < 22) return "(0-" + Number() + ")";
    return Number();
  }

  // Divisors that are 0 for some candidates or for all.
  std::string Divisor(int depth) {
    const int kind = Percent();
    if (kind < 8) return "0";
    if (kind < 18) return std::string("(") + Letter() + "-" + Letter() + ")";
    if (kind < 24) return std::string("0,0") + Letter();
    return Primary(depth);
  }

  std::string Exponent(int depth) {
    const int kind = Percent();
    if (kind < 15) return std::string("(1/") + Letter() + ")";
    if (kind < 22) return "(1/2)";
    if (kind < 30) return Pick<std::string>({"30", "999", "308", "2147483648", "0,5", "(0-3)"});
    if (kind < 38) return std::string("(") + Letter() + "-" + Letter() + ")";
    if (kind < 45) return std::string("(") + Letter() + "/" + Letter() + ")";
    if (kind < 50 && depth < 2) return Grouped(Sum(depth + 1));
    return Number();
  }

  // One to three digits or letters, with a decimal mark now and then; rarely a long number.
  std::string Number() {
    const int kind = Percent();
    if (kind < 3) return std::string(1, Letter()) + "1234567890123456789" + Letter();
    if (kind < 5) return std::string("0,000000000000000000001") + Letter();
    std::string text;
    for (int n = std::uniform_int_distribution<int>(1, 3)(random_); n > 0; --n) {
      text += Percent() < 75 ? Letter() : Digit();
    }
    if (Percent() < 25) {
      const auto at = std::uniform_int_distribution<std::size_t>(0, text.size())(random_);
      text.insert(at, 1, Percent() < 50 ? ',' : '.');
    }
    return text;
  }

  std::mt19937& random_;
  const std::string letters_;
};

}  // namespace tsifroslov
