// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluator/evaluator.h"

#include <string_view>

#include "evaluator/builtin_names.h"
#include "evaluator/extended_arithmetic.h"
#include "evaluator/reseed_clock.h"

namespace tsifroslov {

std::atomic<std::uint32_t> RandomSeed{0};

namespace {

using extended::StoreDouble;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Each guarded step maps the failures it catches to its own codes.
TErrorCode TermCode(FailureKind kind) {
  switch (kind) {
    case FailureKind::DivisionByZero:
      return ERR_ZERO_DIVIDE;
    case FailureKind::Overflow:
      return ERR_OVERFLOW;
    default:
      return ERR_OTHER;
  }
}

TErrorCode FactorCode(FailureKind kind) {
  return kind == FailureKind::Overflow ? ERR_OVERFLOW : ERR_OTHER;
}

TErrorCode FunctionCode(FailureKind kind) {
  switch (kind) {
    case FailureKind::DivisionByZero:
      return ERR_ZERO_DIVIDE;
    case FailureKind::Overflow:
      return ERR_OVERFLOW;
    case FailureKind::InvalidOperation:
      return ERR_INVALID_OP;
    case FailureKind::Other:
      break;
  }
  return ERR_OTHER;
}

// The position (1-based) of the first top-level separator after position 1, or 0.
int FindSplitPoint(std::string_view text, char first, char second, TErrorCode& error) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == first || c == second) {
      if (depth == 0 && i > 0) return static_cast<int>(i + 1);
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth < 0) {
        error = ERR_WRONG_BRACKETS;
        return 0;
      }
    }
  }
  return 0;
}

class NestingLevel {
 public:
  explicit NestingLevel(int& nesting) : nesting_(nesting) { ++nesting_; }
  ~NestingLevel() { --nesting_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& nesting_;
};

}  // namespace

const char* ErrorCodeName(TErrorCode code) noexcept {
  static constexpr const char* kNames[] = {
      "ERR_NONE",           "ERR_ZERO_DIVIDE",  "ERR_OVERFLOW",
      "ERR_INVALID_OP",     "ERR_DBL_POINT",    "ERR_WRONG_SYNTAX",
      "ERR_WRONG_BRACKETS", "ERR_EMPTY_STRING", "ERR_OTHER"};
  return code <= ERR_OTHER ? kNames[code] : "ERR_UNKNOWN";
}

int Sign(double x) noexcept { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

double TEvaluator::Calculate() {
  ErrorCode = ERR_NONE;
  if (!Prepare()) {
    // Level by level this text fails its own normalisation or split, so each of its terms
    // yields 0 at once; the level is not empty, so it still reseeds.
    RandomSeed.store(ReadReseedBits(), std::memory_order_relaxed);
    ErrorCode = ERR_WRONG_BRACKETS;
    return 0;
  }
  return EvalExpression(text_);
}

bool TEvaluator::Prepare() {
  // Normalising each character once gives every level the text it would make of its own:
  // the rule is the same at every depth, and each bracket group is balanced.
  text_.clear();
  closing_.clear();
  text_.reserve(Expression.size());
  closing_.reserve(Expression.size());
  // The open brackets not yet paired, chained through their own entries of `closing_`.
  std::size_t innermost_open = std::string::npos;
  for (const char c : Expression) {
    if (c == ' ') continue;
    const std::size_t position = text_.size();
    text_.push_back(c == '.' ? ',' : UpperAscii(c));
    closing_.push_back(std::string::npos);
    if (c == '(') {
      closing_[position] = innermost_open;
      innermost_open = position;
    } else if (c == ')') {
      if (innermost_open == std::string::npos) return false;
      const std::size_t open = innermost_open;
      innermost_open = closing_[open];
      closing_[open] = position;
    }
  }
  return innermost_open == std::string::npos;
}

std::string_view TEvaluator::NextPiece(std::string_view& rest, char first, char second) const {
  const std::size_t offset = static_cast<std::size_t>(rest.data() - text_.data());
  std::size_t end = 0;
  for (; end < rest.size(); ++end) {
    const char c = rest[end];
    // A separator at the front is the sign or operator of the piece that begins there.
    if ((c == first || c == second) && end > 0) break;
    if (c == '(') end = closing_[offset + end] - offset;
  }
  const std::string_view piece = rest.substr(0, end);
  rest.remove_prefix(end);
  return piece;
}

double TEvaluator::EvalExpression(std::string_view text) {
  // The outermost level is level 0; only deeper levels count against the limit.
  if (nesting_ > kMaxNesting) Fail(FailureKind::Other);
  NestingLevel level(nesting_);

  if (text.empty()) {
    ErrorCode = ERR_EMPTY_STRING;
    return 0;
  }
  RandomSeed.store(ReadReseedBits(), std::memory_order_relaxed);
  double sum = 0;
  // Unguarded on purpose: at the outermost level a failure here leaves Calculate.
  while (!text.empty()) {
    sum = StoreDouble(extended::Add(static_cast<long double>(sum),
                                    static_cast<long double>(EvalTerm(NextPiece(text, '+', '-')))));
  }
  return sum;
}

double TEvaluator::EvalTerm(std::string_view text) {
  if (ErrorCode != ERR_NONE) return 0;
  try {
    double accumulator = 0;
    while (!text.empty()) {
      char op = '+';
      const double factor = EvalFactor(NextPiece(text, '*', '/'), op);
      if (ErrorCode != ERR_NONE) return 0;
      if (op == '+') {
        accumulator = StoreDouble(
            extended::Add(static_cast<long double>(accumulator), static_cast<long double>(factor)));
      } else if (op == '*') {
        accumulator = StoreDouble(extended::Multiply(static_cast<long double>(accumulator),
                                                     static_cast<long double>(factor)));
      } else if (factor != 0) {
        // A zero divisor leaves the dividend as it is: the language's own rule.
        accumulator = StoreDouble(extended::Divide(static_cast<long double>(accumulator),
                                                   static_cast<long double>(factor)));
      }
    }
    return accumulator;
  } catch (const EvaluationFailure& failure) {
    ErrorCode = TermCode(failure.kind());
    return 0;
  }
}

double TEvaluator::EvalFactor(std::string_view text, char& op) {
  op = '+';
  if (ErrorCode != ERR_NONE) return 0;
  try {
    bool negative = false;
    if (!text.empty()) {
      const char first = text.front();
      const bool is_sign = first == '*' || first == '+' || first == '/' || first == '-';
      if (is_sign) {
        if (first == '-') {
          negative = true;
        } else {
          op = first;
        }
        text.remove_prefix(1);
        if (text.empty()) {
          ErrorCode = ERR_WRONG_SYNTAX;
          return 0;
        }
      }
    }
    const double base = EvalPrimary(text);
    if (ErrorCode != ERR_NONE) return 0;
    double value = base;
    if (!text.empty()) {
      const char joint = text.front();
      text.remove_prefix(1);
      const double exponent = EvalPrimary(text);
      if (joint == '^') {
        value = StoreDouble(
            extended::Power(static_cast<long double>(base), static_cast<long double>(exponent)));
      } else {
        ErrorCode = ERR_WRONG_SYNTAX;
      }
    }
    if (!text.empty()) {
      ErrorCode = ERR_WRONG_SYNTAX;
      return 0;
    }
    return negative ? -value : value;
  } catch (const EvaluationFailure& failure) {
    ErrorCode = FactorCode(failure.kind());
    return 0;
  }
}

double TEvaluator::EvalPrimary(std::string_view& text) {
  if (text.empty()) Fail(FailureKind::Other);
  const char first = text.front();
  if (first == '(') return EvalExpression(TakeGroup(text));
  if (first == ',' || IsDigit(first)) return ReadNumber(text);
  std::string_view name;
  const std::optional<std::string_view> argument = TakeName(text, name);
  return EvalFunction(name, argument);
}

double TEvaluator::ReadNumber(std::string_view& text) {
  try {
    std::size_t length = 0;
    bool comma_seen = false;
    for (; length < text.size() && (IsDigit(text[length]) || text[length] == ','); ++length) {
      if (text[length] == ',') {
        if (comma_seen) {
          ErrorCode = ERR_DBL_POINT;
          return 0;
        }
        comma_seen = true;
      }
    }
    const std::string_view digits = text.substr(0, length);
    text.remove_prefix(length);
    // A number that begins with its comma reads as if a "0" stood before it (",": 0).
    if (digits.front() == ',') {
      std::string with_zero(1, '0');
      with_zero += digits;
      return StoreDouble(extended::ParseDecimal(with_zero));
    }
    return StoreDouble(extended::ParseDecimal(digits));
  } catch (const EvaluationFailure&) {
    ErrorCode = ERR_OTHER;
    return 0;
  }
}

std::string_view TEvaluator::TakeGroup(std::string_view& text) const {
  // The text begins with "(" and ends inside a balanced piece, so its ")" lies within it.
  const std::size_t offset = static_cast<std::size_t>(text.data() - text_.data());
  const std::size_t close = closing_[offset] - offset;
  const std::string_view group = text.substr(1, close - 1);
  text.remove_prefix(close + 1);
  return group;
}

std::optional<std::string_view> TEvaluator::TakeName(std::string_view& text,
                                                     std::string_view& name) const {
  // The name ends at the first "(" or "^"; only a "(" brings an argument.
  std::size_t end = 0;
  while (end < text.size() && text[end] != '(' && text[end] != '^') ++end;
  name = text.substr(0, end);
  text.remove_prefix(end);
  if (text.empty() || text.front() == '^') return std::nullopt;
  return TakeGroup(text);
}

double TEvaluator::EvalFunction(std::string_view name, std::optional<std::string_view> argument) {
  if (ErrorCode != ERR_NONE) return 0;
  try {
    // The argument is evaluated before the name is looked at, and its value is used even when
    // that evaluation failed.
    const double x = argument ? EvalExpression(*argument) : 0;
    if (const auto value = EvalBuiltinName(name, argument ? &x : nullptr)) return *value;
    double value = 0;
    if (!argument && GetVariable(std::string(name), value)) return value;
    ErrorCode = ERR_WRONG_SYNTAX;
    return 0;
  } catch (const EvaluationFailure& failure) {
    ErrorCode = FunctionCode(failure.kind());
    return 0;
  }
}

void TEvaluator::ExtractBracket(std::string& text, std::string& group) {
  group.clear();
  if (text.size() < 2) {
    ErrorCode = ERR_WRONG_BRACKETS;
    return;
  }
  int depth = 1;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      group = text.substr(1, i - 1);
      text.erase(0, i + 1);
      return;
    }
  }
  ErrorCode = ERR_WRONG_BRACKETS;
}

std::vector<std::string> TEvaluator::SplitFunction(std::string& text, std::string& name) {
  const std::size_t bracket = text.find('(');
  const std::size_t caret = text.find('^');
  if (bracket == std::string::npos && caret == std::string::npos) {
    name = std::move(text);
    text.clear();
    return {};
  }
  if (caret < bracket) {
    name = text.substr(0, caret);
    text.erase(0, caret);
    return {};
  }
  name = text.substr(0, bracket);
  text.erase(0, bracket);
  std::string argument;
  ExtractBracket(text, argument);
  return {std::move(argument)};
}

bool TEvaluator::GetVariable(std::string name, double& value) const {
  for (char& c : name) c = UpperAscii(c);
  return Variables.Find(name, value);
}

std::string TEvaluator::Normalize(const std::string& text) {
  // Only the top level is touched: each bracket group is normalised when it is evaluated.
  std::string normalized;
  normalized.reserve(text.size());
  int depth = 0;
  for (const char c : text) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    }
    if (depth != 0) {
      normalized.push_back(c);
    } else if (c == '.') {
      normalized.push_back(',');
    } else if (c != ' ') {
      normalized.push_back(UpperAscii(c));
    }
  }
  if (depth != 0) ErrorCode = ERR_WRONG_BRACKETS;
  return normalized;
}

int TEvaluator::FindTopLevel(const std::string& text, char first, char second) {
  return FindSplitPoint(text, first, second, ErrorCode);
}

std::vector<std::string> TEvaluator::SplitTopLevel(const std::string& text, char first,
                                                   char second) {
  // The rest is a view that moves along the text, so long texts are not copied over and over.
  std::vector<std::string> pieces;
  std::string_view rest = text;
  for (int p; (p = FindSplitPoint(rest, first, second, ErrorCode)) > 0;) {
    pieces.emplace_back(rest.substr(0, static_cast<std::size_t>(p - 1)));
    rest.remove_prefix(static_cast<std::size_t>(p - 1));
  }
  pieces.emplace_back(rest);
  return pieces;
}

}  // namespace tsifroslov
