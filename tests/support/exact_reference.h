// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An exact reading of a filled-in equation for the tests, written apart from the engine: the
// evaluator's steps on the text, transcribed one by one, with GMP rationals for the values. It
// borrows nothing of the engine's arithmetic; only where the evaluator's rule looks at a double
// (is a divisor 0, is a base or an exponent 0) does it ask the evaluator for that piece's double.

#include <gmpxx.h>

#include <optional>
#include <string>
#include <vector>

#include "evaluator/evaluation_failure.h"
#include "evaluator/evaluator.h"
#include "rebus/text_routines.h"
#include "support/rebus_candidates.h"

namespace tsifroslov::reference {

// The rules that the verdict states, as numbers: an exact value may have up to this many bits
// in its numerator and its denominator, and a root up to this order.
inline constexpr unsigned long kPowerBits = 65536;
inline constexpr unsigned long kRootOrder = 2147483648ul;

// A value that rationals do not give (kept apart from 0 times it, which is 0).
struct Value {
  bool rational = true;
  mpq_class q;
};

// The evaluator takes a branch that the exact value would not take: the doubles decide.
struct Undecided {};

class Reader {
 public:
  Value Expression(const std::string& text) {
    const std::string level = Normalize(text);
    Value sum{true, 0};
    for (const std::string& piece : Split(level, '+', '-')) {
      const Value term = Term(piece);
      sum = Plus(sum, term);
    }
    return sum;
  }

 private:
  static Value Plus(const Value& a, const Value& b) {
    if (!a.rational || !b.rational) return {false, 0};
    return Fit({true, a.q + b.q});
  }
  static Value Fit(const Value& v) {
    if (v.rational && Bits(v.q) > kPowerBits) return {false, 0};
    return v;
  }
  static bool Zero(const Value& v) { return v.rational && v.q == 0; }

  // The evaluator's double for a piece read alone.
  double DoubleOf(const std::string& text) {
    evaluator_.Expression = text;
    const double value = evaluator_.Calculate();
    if (evaluator_.ErrorCode != ERR_NONE) throw Undecided{};
    return value;
  }

  static std::string Normalize(const std::string& text) {
    std::string out;
    int depth = 0;
    for (const char c : text) {
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      if (depth == 0 && c == '.') {
        out += ',';
      } else if (depth != 0 || c != ' ') {
        out += c;
      }
    }
    return out;
  }

  // SplitTopLevel: FindTopLevel on the rest, again and again.
  static std::vector<std::string> Split(std::string rest, char one, char other) {
    std::vector<std::string> pieces;
    for (;;) {
      std::size_t at = 0;
      int depth = 0;
      for (std::size_t i = 0; i < rest.size() && at == 0; ++i) {
        if ((rest[i] == one || rest[i] == other) && depth == 0 && i > 0) at = i;
        depth += rest[i] == '(' ? 1 : rest[i] == ')' ? -1 : 0;
      }
      if (at == 0) break;
      pieces.push_back(rest.substr(0, at));
      rest.erase(0, at);
    }
    pieces.push_back(rest);
    return pieces;
  }

  Value Term(const std::string& text) {
    Value accumulator{true, 0};
    for (const std::string& piece : Split(text, '*', '/')) {
      std::string rest = piece;
      char op = '+';
      if (rest[0] == '*' || rest[0] == '/' || rest[0] == '+') {
        op = rest[0];
        rest.erase(0, 1);
      }
      const Value factor = Factor(rest);
      if (op == '+') {
        accumulator = Plus(accumulator, factor);
      } else if (op == '*') {
        if (Zero(accumulator) || Zero(factor)) {
          accumulator = {true, 0};
        } else if (!accumulator.rational || !factor.rational) {
          accumulator = {false, 0};
        } else {
          accumulator = Fit({true, accumulator.q * factor.q});
        }
      } else if (Zero(accumulator)) {
        // 0 divided or left alone.
      } else if (DoubleOf(rest) == 0) {
        if (!Zero(factor)) throw Undecided{};
      } else {
        if (!factor.rational || factor.q == 0) throw Undecided{};
        if (accumulator.rational) accumulator = Fit({true, accumulator.q / factor.q});
      }
    }
    return accumulator;
  }

  // The factor's text without its operator; a "-" in front negates after the power.
  Value Factor(std::string text) {
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const std::string base_text = PrimaryText(text);
    Value value = Primary(base_text);
    text.erase(0, base_text.size());
    if (!text.empty()) {
      text.erase(0, 1);  // the "^"
      const std::string exponent_text = PrimaryText(text);
      value = Power(value, base_text, Primary(exponent_text), exponent_text);
    }
    if (negative) value.q = -value.q;
    return value;
  }

  // The primary at the front of `text`, as written.
  static std::string PrimaryText(const std::string& text) {
    if (text[0] == '(') {
      int depth = 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
        if (depth == 0) return text.substr(0, i + 1);
      }
    }
    std::size_t end = 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ',')) {
      ++end;
    }
    return text.substr(0, end);
  }

  Value Primary(const std::string& text) {
    if (text[0] == '(') return Expression(text.substr(1, text.size() - 2));
    // Digits with at most one ",": digits over 10^(digits after the comma).
    mpz_class numerator = 0;
    mpz_class denominator = 1;
    bool after_comma = false;
    for (const char c : text) {
      if (c == ',') {
        after_comma = true;
        continue;
      }
      numerator = numerator * 10 + (c - '0');
      if (after_comma) denominator *= 10;
    }
    mpq_class q(numerator, denominator);
    q.canonicalize();
    return Fit({true, q});
  }

  static std::size_t Bits(const mpq_class& q) {
    return std::max(mpz_sizeinbase(q.get_num_mpz_t(), 2), mpz_sizeinbase(q.get_den_mpz_t(), 2));
  }

  static Value Raise(const mpq_class& base, const mpz_class& n) {
    const mpz_class size = abs(n);
    if (abs(base.get_num()) == 1 && base.get_den() == 1) {
      return {true, mpz_odd_p(size.get_mpz_t()) ? base : mpq_class(1)};
    }
    if (size > kPowerBits || Bits(base) * size.get_ui() > kPowerBits) return {false, 0};
    mpq_class result = 1;
    for (unsigned long i = 0; i < size.get_ui(); ++i) result *= base;
    if (n < 0) result = 1 / result;
    return {true, result};
  }

  Value Power(const Value& base, const std::string& base_text, const Value& exponent,
              const std::string& exponent_text) {
    if (Zero(exponent)) {
      if (DoubleOf(exponent_text) != 0 && DoubleOf(base_text) == 0) throw Undecided{};
      return {true, 1};
    }
    if (Zero(base)) {
      if (DoubleOf(exponent_text) == 0) throw Undecided{};
      if (!exponent.rational) return {false, 0};
      if (exponent.q < 0) throw Undecided{};
      return {true, 0};
    }
    if (!base.rational || !exponent.rational) return {false, 0};
    if (exponent.q.get_den() == 1) return Raise(base.q, exponent.q.get_num());
    if (base.q < 0) throw Undecided{};
    if (exponent.q.get_den() > kRootOrder) return {false, 0};
    const unsigned long order = exponent.q.get_den().get_ui();
    mpz_class top;
    mpz_class bottom;
    if (!mpz_root(top.get_mpz_t(), base.q.get_num_mpz_t(), order) ||
        !mpz_root(bottom.get_mpz_t(), base.q.get_den_mpz_t(), order)) {
      return {false, 0};
    }
    return Raise(mpq_class(top, bottom), exponent.q.get_num());
  }

  TEvaluator evaluator_;
};

// The exact value of one side of a filled-in equation, where rationals decide it.
inline std::optional<mpq_class> ExactSide(const std::string& candidate, bool right) {
  std::string side = GetSide(candidate, "=", right);
  if (side.empty()) side = "0";
  try {
    Reader reader;
    const Value value = reader.Expression(side);
    if (!value.rational) return std::nullopt;
    return value.q;
  } catch (const Undecided&) {
    return std::nullopt;
  }
}

// The verdict on a filled-in equation: false when a side fails, the doubles' comparison where a
// side has no rational value or the evaluator's branch is not the exact one, else the rationals'.
inline bool Holds(const std::string& candidate) {
  const CandidateSides sides = LiteralSides(candidate, EnsureSharedEvaluator());
  if (sides.failed) return false;
  std::string left = GetSide(candidate, "=", false);
  std::string right = GetSide(candidate, "=", true);
  if (left.empty()) left = "0";
  if (right.empty()) right = "0";
  try {
    Reader reader;
    const Value a = reader.Expression(left);
    const Value b = reader.Expression(right);
    if (!a.rational || !b.rational) return sides.left == sides.right;
    return a.q == b.q;
  } catch (const Undecided&) {
    return sides.left == sides.right;
  }
}

}  // namespace tsifroslov::reference
