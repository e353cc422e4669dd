#include "evaluator/evaluator.h"

#include <chrono>
#include <string_view>

#include "evaluator/builtin_names.h"
#include "evaluator/extended_arithmetic.h"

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

std::uint32_t LowClockBits() {
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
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
  return EvalExpression(Expression);
}

double TEvaluator::EvalExpression(const std::string& text) {
  // The outermost level is level 0; only deeper levels count against the limit.
  if (nesting_ > kMaxNesting) Fail(FailureKind::Other);
  NestingLevel level(nesting_);

  const std::string normalized = Normalize(text);
  if (normalized.empty()) {
    ErrorCode = ERR_EMPTY_STRING;
    return 0;
  }
  RandomSeed.store(LowClockBits(), std::memory_order_relaxed);
  double sum = 0;
  // Unguarded on purpose: at the outermost level a failure here leaves Calculate.
  for (const std::string& term : SplitTopLevel(normalized, '+', '-')) {
    sum = StoreDouble(
        extended::Add(static_cast<long double>(sum), static_cast<long double>(EvalTerm(term))));
  }
  return sum;
}

double TEvaluator::EvalTerm(const std::string& text) {
  if (ErrorCode != ERR_NONE) return 0;
  try {
    double accumulator = 0;
    for (const std::string& piece : SplitTopLevel(text, '*', '/')) {
      char op = '+';
      const double factor = EvalFactor(piece, op);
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

double TEvaluator::EvalFactor(std::string text, char& op) {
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
        text.erase(0, 1);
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
      text.erase(0, 1);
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

double TEvaluator::EvalPrimary(std::string& text) {
  if (text.empty()) Fail(FailureKind::Other);
  const char first = text.front();
  if (first == '(') {
    std::string group;
    ExtractBracket(text, group);
    return EvalExpression(group);
  }
  if (first == ',') {
    text.insert(0, 1, '0');
    return ReadNumber(text);
  }
  if (IsDigit(first)) return ReadNumber(text);
  std::string name;
  const std::vector<std::string> arguments = SplitFunction(text, name);
  return EvalFunction(name, arguments);
}

double TEvaluator::ReadNumber(std::string& text) {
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
    const std::string digits = text.substr(0, length);
    text.erase(0, length);
    return StoreDouble(extended::ParseDecimal(digits));
  } catch (const EvaluationFailure&) {
    ErrorCode = ERR_OTHER;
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

double TEvaluator::EvalFunction(const std::string& name,
                                const std::vector<std::string>& arguments) {
  if (ErrorCode != ERR_NONE) return 0;
  try {
    // The argument is evaluated before the name is looked at, and its value is used even when
    // that evaluation failed.
    const bool has_argument = !arguments.empty();
    const double x = has_argument ? EvalExpression(arguments.front()) : 0;
    if (const auto value = EvalBuiltinName(name, has_argument ? &x : nullptr)) return *value;
    double value = 0;
    if (!has_argument && GetVariable(name, value)) return value;
    ErrorCode = ERR_WRONG_SYNTAX;
    return 0;
  } catch (const EvaluationFailure& failure) {
    ErrorCode = FunctionCode(failure.kind());
    return 0;
  }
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
