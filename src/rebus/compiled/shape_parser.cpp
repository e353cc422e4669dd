// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/shape_parser.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "evaluator/builtin_names.h"

namespace tsifroslov::compiled {

namespace {

// The deepest bracket nesting in `text`; a ")" without its "(" does not count.
int DeepestBracket(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  for (const char c : text) {
    if (c == '(') {
      // For "(1)+((2))" the depth goes 1, 0, 1, 2, so the result is 2.
      deepest = std::max(deepest, ++depth);
    } else if (c == ')' && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// Where the shape's arena ends, to put it back when a side does not parse.
struct ArenaSize {
  std::size_t numbers, factors, terms, sums, term_list;

  explicit ArenaSize(const Shape& shape)
      : numbers(shape.numbers.size()),
        factors(shape.factors.size()),
        terms(shape.terms.size()),
        sums(shape.sums.size()),
        term_list(shape.term_list.size()) {}

  // Parsing only appends to the arena, so cutting each vector back to its old length leaves the
  // earlier side's entries and indices intact.
  void Restore(Shape& shape) const {
    shape.numbers.resize(numbers);
    shape.factors.resize(factors);
    shape.terms.resize(terms);
    shape.sums.resize(sums);
    shape.term_list.resize(term_list);
  }
};

}  // namespace

ParsedSide ShapeParser::ParseSide(const std::string& text) {
  const ArenaSize before(shape_);
  ParsedSide side;
  side.first_number = static_cast<int>(shape_.numbers.size());
  const std::optional<int> root = Sum(text, 0);
  if (!root) {
    before.Restore(shape_);
    // The root means nothing here, and the number range is empty, since the numbers read before
    // the failure are gone again.
    return {failure_, 0, side.first_number, side.first_number};
  }
  side.root = *root;
  side.end_number = static_cast<int>(shape_.numbers.size());
  return side;
}

std::optional<int> ShapeParser::Sum(const std::string& text, int nesting) {
  // As the evaluator's nesting limit: the outermost level is 0.
  if (nesting > TEvaluator::kMaxNesting) return AlwaysFails();
  const std::string normalized = scratch_.Normalize(text);
  if (!StepSucceeded() || normalized.empty()) return AlwaysFails();
  const std::vector<std::string> pieces = scratch_.SplitTopLevel(normalized, '+', '-');
  if (!StepSucceeded()) return AlwaysFails();
  std::vector<int> terms;
  for (const std::string& piece : pieces) {
    // A group nested beyond the limit fails whenever it is reached, and in a candidate that
    // has not failed before it every group is reached; failing here spares walking a long
    // text down level by level.
    if (DeepestBracket(piece) > TEvaluator::kMaxNesting - nesting) return AlwaysFails();
    const std::optional<int> term = Term(piece, nesting);
    // The inner step has already set `failure_`; passing the empty result on keeps its reason.
    if (!term) return std::nullopt;
    terms.push_back(*term);
  }
  // Appended only once all terms are parsed, because groups inside them append their own ranges
  // meanwhile and a sum must be contiguous. For "1+(2+3)" the inner sum takes entries 0 and 1 of
  // `term_list`, and the outer one entries 2 and 3.
  const int first = static_cast<int>(shape_.term_list.size());
  shape_.term_list.insert(shape_.term_list.end(), terms.begin(), terms.end());
  shape_.sums.push_back({first, static_cast<int>(terms.size())});
  return static_cast<int>(shape_.sums.size()) - 1;
}

std::optional<int> ShapeParser::Term(const std::string& text, int nesting) {
  const std::vector<std::string> pieces = scratch_.SplitTopLevel(text, '*', '/');
  if (!StepSucceeded()) return AlwaysFails();
  std::vector<Factor> factors;
  for (const std::string& piece : pieces) {
    const std::optional<Factor> factor = ParseFactor(piece, nesting);
    if (!factor) return std::nullopt;
    factors.push_back(*factor);
  }
  // Held back for the same reason as in Sum: a group among the factors lays out its own factors
  // first.
  const int first = static_cast<int>(shape_.factors.size());
  shape_.factors.insert(shape_.factors.end(), factors.begin(), factors.end());
  shape_.terms.push_back({first, static_cast<int>(factors.size())});
  return static_cast<int>(shape_.terms.size()) - 1;
}

std::optional<Factor> ShapeParser::ParseFactor(std::string text, int nesting) {
  Factor factor;
  if (!text.empty()) {
    const char first = text.front();
    if (first == '*' || first == '+' || first == '/' || first == '-') {
      // A minus leaves `op` at '+' and is kept apart, as it applies after the exponent: "-2^2" has
      // base 2 and exponent 2, and its value is -4.
      if (first == '-') {
        factor.negative = true;
      } else {
        factor.op = first;
      }
      text.erase(0, 1);
      if (text.empty()) return AlwaysFails();
    }
  }
  // ParsePrimary removes what it reads from the front of `text`, so whatever remains must be "^"
  // and an exponent.
  const std::optional<Primary> base = ParsePrimary(text, nesting);
  if (!base) return std::nullopt;
  factor.base = *base;
  if (!text.empty()) {
    const char joint = text.front();
    text.erase(0, 1);
    // Anything but "^" between two primaries is a syntax failure whatever the exponent is.
    if (joint != '^') return AlwaysFails();
    const std::optional<Primary> exponent = ParsePrimary(text, nesting);
    if (!exponent) return std::nullopt;
    factor.exponent = *exponent;
    factor.has_exponent = true;
  }
  // One exponent at most: "2^3^2" still has "^2" left here and fails.
  if (!text.empty()) return AlwaysFails();
  return factor;
}

std::optional<Primary> ShapeParser::ParsePrimary(std::string& text, int nesting) {
  if (text.empty()) return AlwaysFails();
  const char first = text.front();
  if (first == '(') {
    std::string group;
    scratch_.ExtractBracket(text, group);
    if (!StepSucceeded()) return AlwaysFails();
    const std::optional<int> sum = Sum(group, nesting + 1);
    if (!sum) return std::nullopt;
    return Primary{true, *sum};
  }
  // ",5" is read as "0,5", and the added zero counts as a digit: two digits, one of them in the
  // fraction.
  if (first == ',') text.insert(0, 1, '0');
  if (IsDigitLike(text.front())) {
    const std::optional<int> number = ParseNumber(text);
    if (!number) return std::nullopt;
    return Primary{false, *number};
  }
  // A name-led primary: in a filled-in side only "^" can lead one (the name is then empty).
  std::string name;
  const std::vector<std::string> arguments = scratch_.SplitFunction(text, name);
  if (!StepSucceeded()) return AlwaysFails();
  double value = 0;
  // Tested after the split's error code, so a failed split stays a failure for every candidate.
  // The variable is looked up in the caller's evaluator, and only whether it exists matters; its
  // value is dropped.
  if (!name.empty() || !arguments.empty() || EvalBuiltinName(name, nullptr) ||
      evaluator_.GetVariable(name, value)) {
    return NeedsLiteral();
  }
  return AlwaysFails();
}

std::optional<int> ShapeParser::ParseNumber(std::string& text) {
  std::size_t length = 0;
  bool comma_seen = false;
  Number number;
  for (; length < text.size() && (IsDigitLike(text[length]) || text[length] == ','); ++length) {
    if (text[length] == ',') {
      if (comma_seen) return AlwaysFails();  // ERR_DBL_POINT
      comma_seen = true;
    } else {
      ++number.digit_count;
      // "12,345" gives five digits, three of them in the fraction.
      if (comma_seen) ++number.fraction_digits;
    }
  }
  number.text = text.substr(0, length);
  text.erase(0, length);
  int place = 0;
  for (auto it = number.text.rbegin(); it != number.text.rend() && place < kResidueDigits; ++it) {
    if (*it == ',') continue;
    // Written digits are negative, so 0 becomes -1 and differs from letter 0. Letter 0 followed by
    // "5,3" gives -4, -6, 0. Places beyond the number's digits also stay 0, so only `digit_count`
    // tells them from letter 0.
    At(number.last_places, place++) =
        static_cast<std::int8_t>(IsLetterByte(*it) ? LetterOfByte(*it) : -1 - (*it - '0'));
  }
  number.fits_mantissa = number.digit_count <= kMantissaDigits;
  // With more digits the product could wrap around, so `written_mantissa` then stays 0 and must
  // not be used. Where it fits, "1", letter 0, ",5" gives 105.
  if (number.fits_mantissa) {
    for (const char c : number.text) {
      if (c == ',') continue;
      number.written_mantissa =
          number.written_mantissa * 10 + static_cast<std::uint64_t>(IsLetterByte(c) ? 0 : c - '0');
    }
  }
  shape_.numbers.push_back(std::move(number));
  return static_cast<int>(shape_.numbers.size()) - 1;
}

}  // namespace tsifroslov::compiled
