#include "rebus/compiled_rebus.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "evaluator/builtin_names.h"
#include "evaluator/evaluation_failure.h"
#include "evaluator/extended_arithmetic.h"
#include "rebus/utf8.h"

namespace tsifroslov {

namespace {

using extended::StoreDouble;

// In the shape, letter j is the byte j + 1: no character of a filled-in side is below 32.
constexpr char kFirstLetterByte = 1;

bool IsLetterByte(char c) { return c >= kFirstLetterByte && c < kFirstLetterByte + 10; }

// What a letter stands for in a candidate: always a digit.
bool IsDigitLike(char c) { return (c >= '0' && c <= '9') || IsLetterByte(c); }

// Integers below 2^53 are exact doubles; sums and products that stay below it are exact in
// both long double and double, so no rounding and no failure can happen.
constexpr std::uint64_t kExactIntegerLimit = std::uint64_t{1} << 53;

// How many last digits of each number the residue check looks at, at most.
constexpr int kResidueDigits = 6;

// Whole numbers of up to 19 digits are below 2^64: exact in the 64-bit significand.
constexpr int kMantissaDigits = 19;

constexpr std::array<long double, kMantissaDigits + 1> kPowersOfTen = [] {
  std::array<long double, kMantissaDigits + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// The deepest bracket nesting in `text`; a ")" without its "(" does not count.
int DeepestBracket(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  for (const char c : text) {
    if (c == '(') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ')' && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// The shape fails for every candidate.
struct ShapeFails {};
// The shape needs the literal evaluator.
struct NotCompilable {};

}  // namespace

// Mirrors the evaluator's steps on the shape, with a scratch evaluator doing the splitting so
// that the structure is cut exactly as the literal path cuts it. Any error code that a step
// sets is a failure of every candidate, because nothing a step looks at there depends on the
// digits.
class RebusCompiler {
 public:
  RebusCompiler(CompiledRebus& out, const TEvaluator& evaluator)
      : out_(out), evaluator_(evaluator) {}

  void CompileSide(std::string text, CompiledRebus::Side& side) {
    const int first_number = static_cast<int>(out_.numbers_.size());
    try {
      side.root = Sum(std::move(text), 0);
    } catch (const ShapeFails&) {
      side.method = CompiledRebus::Method::kAlwaysFails;
      return;
    }
    const int end_number = static_cast<int>(out_.numbers_.size());
    if (IntegerBound(CompiledRebus::Primary{true, side.root})) {
      std::int64_t constant = 0;
      if (Linear(side.root, 1, constant, side.weights)) {
        side.method = CompiledRebus::Method::kLinear;
        side.constant = constant;
      } else {
        side.method = CompiledRebus::Method::kInteger;
      }
    }
    side.first_number = first_number;
    side.end_number = end_number;
  }

  // Marks the groups that exact integer arithmetic computes: the same value, without the
  // extended-precision steps.
  void MarkIntegerGroups() {
    out_.integer_sums_.assign(out_.sums_.size(), false);
    for (std::size_t i = 0; i < out_.sums_.size(); ++i) {
      out_.integer_sums_[i] =
          IntegerBound(CompiledRebus::Primary{true, static_cast<int>(i)}).has_value();
    }
  }

  // Sums and products modulo 10^k depend only on the last k digits of each number, so while the
  // letters in those places are known, left - right must be 0 modulo 10^k for any candidate
  // below to hold. Every reduced value is at most the number itself, so the exact-integer
  // bounds still hold.
  void SetResidueDigits() {
    for (std::size_t count = 0; count <= CompiledRebus::kMaxLetters; ++count) {
      const unsigned free_letters = (1u << count) - 1;
      int digits = 0;
      for (int k = 1; k <= kResidueDigits; ++k) {
        bool known = true;
        for (const CompiledRebus::Number& number : out_.numbers_) {
          for (int place = 0; place < std::min(k, number.digit_count); ++place) {
            const int at = number.last_places[place];
            if (at >= 0 && (free_letters >> at & 1u)) known = false;
          }
        }
        if (!known) break;
        digits = k;
      }
      out_.low_residue_digits_[count] = digits;
    }
  }

  // Writes left minus right as a signed sum of products of numbers, if no term holds a group.
  void Flatten() {
    out_.flat_ = true;
    for (const auto& [side, side_sign] :
         {std::pair{&out_.left_, std::int64_t{1}}, std::pair{&out_.right_, std::int64_t{-1}}}) {
      const CompiledRebus::Range sum = out_.sums_[side->root];
      for (int t = 0; t < sum.count; ++t) {
        const CompiledRebus::Range term = out_.terms_[out_.term_list_[sum.first + t]];
        CompiledRebus::FlatTerm flat{side_sign, static_cast<int>(out_.flat_numbers_.size()),
                                     term.count};
        for (int f = 0; f < term.count; ++f) {
          const CompiledRebus::Factor& factor = out_.factors_[term.first + f];
          if (factor.base.is_group) {
            out_.flat_ = false;
            return;
          }
          if (factor.negative) flat.sign = -flat.sign;
          out_.flat_numbers_.push_back(factor.base.index);
        }
        out_.flat_terms_.push_back(flat);
      }
    }
  }

  // Lets `Assign` keep the mantissas of the side's numbers up to date.
  void TrackNumbers(const CompiledRebus::Side& side) {
    for (int i = side.first_number; i < side.end_number; ++i) AddOccurrences(i);
  }

  // Splits an exact-integer side into the linear terms, added to the rebus's difference with
  // `sign`, and the products. Linear terms that are not undone still cost nothing: every
  // value of the side stays below 2^53, and so does every difference of two such values.
  void SplitIntoDifference(const CompiledRebus::Side& side, std::int64_t sign) {
    const CompiledRebus::Range sum = out_.sums_[side.root];
    std::array<std::int64_t, CompiledRebus::kMaxLetters> weights{};
    for (int t = 0; t < sum.count; ++t) {
      const int term = out_.term_list_[sum.first + t];
      std::int64_t constant = 0;
      weights.fill(0);
      if (LinearTerm(term, sign, constant, weights)) {
        out_.difference_ += constant;
        for (std::size_t j = 0; j < weights.size(); ++j) out_.difference_weights_[j] += weights[j];
      } else {
        out_.products_.push_back({sign, term});
      }
    }
  }

 private:
  void Check() {
    if (scratch_.ErrorCode != ERR_NONE) throw ShapeFails{};
  }

  int Sum(std::string text, int nesting) {
    // As the evaluator's nesting limit: the outermost level is 0.
    if (nesting > TEvaluator::kMaxNesting) throw ShapeFails{};
    const std::string normalized = scratch_.Normalize(text);
    Check();
    if (normalized.empty()) throw ShapeFails{};
    const std::vector<std::string> pieces = scratch_.SplitTopLevel(normalized, '+', '-');
    Check();
    std::vector<int> terms;
    for (const std::string& piece : pieces) {
      // A group nested beyond the limit fails whenever it is reached, and in a candidate that
      // has not failed before it every group is reached; failing here spares walking a long
      // text down level by level.
      if (DeepestBracket(piece) > TEvaluator::kMaxNesting - nesting) throw ShapeFails{};
      terms.push_back(Term(piece, nesting));
    }
    const int first = static_cast<int>(out_.term_list_.size());
    out_.term_list_.insert(out_.term_list_.end(), terms.begin(), terms.end());
    out_.sums_.push_back({first, static_cast<int>(terms.size())});
    return static_cast<int>(out_.sums_.size()) - 1;
  }

  int Term(const std::string& text, int nesting) {
    const std::vector<std::string> pieces = scratch_.SplitTopLevel(text, '*', '/');
    Check();
    std::vector<CompiledRebus::Factor> factors;
    for (const std::string& piece : pieces) factors.push_back(Factor(piece, nesting));
    const int first = static_cast<int>(out_.factors_.size());
    out_.factors_.insert(out_.factors_.end(), factors.begin(), factors.end());
    out_.terms_.push_back({first, static_cast<int>(factors.size())});
    return static_cast<int>(out_.terms_.size()) - 1;
  }

  CompiledRebus::Factor Factor(std::string text, int nesting) {
    CompiledRebus::Factor factor;
    if (!text.empty()) {
      const char first = text.front();
      if (first == '*' || first == '+' || first == '/' || first == '-') {
        if (first == '-') {
          factor.negative = true;
        } else {
          factor.op = first;
        }
        text.erase(0, 1);
        if (text.empty()) throw ShapeFails{};
      }
    }
    factor.base = Primary(text, nesting);
    if (!text.empty()) {
      const char joint = text.front();
      text.erase(0, 1);
      // Anything but "^" between two primaries is a syntax failure whatever the exponent is.
      if (joint != '^') throw ShapeFails{};
      factor.exponent = Primary(text, nesting);
      factor.has_exponent = true;
    }
    if (!text.empty()) throw ShapeFails{};
    return factor;
  }

  CompiledRebus::Primary Primary(std::string& text, int nesting) {
    if (text.empty()) throw ShapeFails{};
    const char first = text.front();
    if (first == '(') {
      std::string group;
      scratch_.ExtractBracket(text, group);
      Check();
      return {true, Sum(std::move(group), nesting + 1)};
    }
    if (first == ',') text.insert(0, 1, '0');
    if (IsDigitLike(text.front())) return {false, Number(text)};
    // A name-led primary: in a filled-in side only "^" can lead one (the name is then empty).
    std::string name;
    const std::vector<std::string> arguments = scratch_.SplitFunction(text, name);
    Check();
    double value = 0;
    if (!name.empty() || !arguments.empty() || EvalBuiltinName(name, nullptr) ||
        evaluator_.GetVariable(name, value)) {
      throw NotCompilable{};
    }
    throw ShapeFails{};
  }

  int Number(std::string& text) {
    std::size_t length = 0;
    bool comma_seen = false;
    CompiledRebus::Number number;
    for (; length < text.size() && (IsDigitLike(text[length]) || text[length] == ','); ++length) {
      if (text[length] == ',') {
        if (comma_seen) throw ShapeFails{};  // ERR_DBL_POINT
        comma_seen = true;
      } else {
        ++number.digit_count;
        if (comma_seen) ++number.fraction_digits;
      }
    }
    number.text = text.substr(0, length);
    text.erase(0, length);
    int place = 0;
    for (auto it = number.text.rbegin(); it != number.text.rend() && place < kResidueDigits; ++it) {
      if (*it == ',') continue;
      number.last_places[place++] =
          static_cast<std::int8_t>(IsLetterByte(*it) ? *it - kFirstLetterByte : -1 - (*it - '0'));
    }
    number.fits_mantissa = number.digit_count <= kMantissaDigits;
    if (number.fits_mantissa) {
      for (const char c : number.text) {
        if (c == ',') continue;
        number.mantissa = number.mantissa * 10 + (IsLetterByte(c) ? 0 : c - '0');
      }
    }
    out_.numbers_.push_back(std::move(number));
    return static_cast<int>(out_.numbers_.size()) - 1;
  }

  // The largest magnitude that the primary can take when it is computed from whole numbers
  // with sums and products only, all below 2^53; nothing otherwise. A group's bound is read
  // from `sum_bounds_`, so each sum is looked at once however deep it lies.
  std::optional<std::uint64_t> IntegerBound(CompiledRebus::Primary primary) {
    if (!primary.is_group) {
      const CompiledRebus::Number& number = out_.numbers_[primary.index];
      if (number.fraction_digits > 0 || number.digit_count > 15) return std::nullopt;
      std::uint64_t bound = 1;
      for (int i = 0; i < number.digit_count; ++i) bound *= 10;
      return bound - 1;
    }
    // Groups are made before the sums that hold them, so a sum's groups come first here.
    while (sum_bounds_.size() <= static_cast<std::size_t>(primary.index)) {
      sum_bounds_.push_back(SumBound(static_cast<int>(sum_bounds_.size())));
    }
    return sum_bounds_[primary.index];
  }

  std::optional<std::uint64_t> SumBound(int sum_index) {
    std::uint64_t sum_bound = 0;
    const CompiledRebus::Range sum = out_.sums_[sum_index];
    for (int t = 0; t < sum.count; ++t) {
      const CompiledRebus::Range term = out_.terms_[out_.term_list_[sum.first + t]];
      std::uint64_t product_bound = 1;
      for (int f = 0; f < term.count; ++f) {
        const CompiledRebus::Factor& factor = out_.factors_[term.first + f];
        // The first factor is added to the term's 0 and every later one multiplies; a
        // division, a power or a term that begins with "*" or "/" is left to extended
        // arithmetic.
        if (factor.has_exponent || factor.op != (f == 0 ? '+' : '*')) return std::nullopt;
        const std::optional<std::uint64_t> bound = IntegerBound(factor.base);
        if (!bound) return std::nullopt;
        // Every partial product is bounded by the product of the factor bounds (each >= 1).
        const std::uint64_t factor_bound = std::max<std::uint64_t>(*bound, 1);
        if (product_bound > (kExactIntegerLimit - 1) / factor_bound) return std::nullopt;
        product_bound *= factor_bound;
      }
      sum_bound += product_bound;
      if (sum_bound >= kExactIntegerLimit) return std::nullopt;
    }
    return sum_bound;
  }

  // Whether the sum is a signed sum of whole numbers (groups included); adds sign times its
  // value, as constant plus weights of the letters, to `constant` and `weights`.
  bool Linear(int sum_index, std::int64_t sign, std::int64_t& constant,
              std::array<std::int64_t, CompiledRebus::kMaxLetters>& weights) const {
    const CompiledRebus::Range sum = out_.sums_[sum_index];
    for (int t = 0; t < sum.count; ++t) {
      if (!LinearTerm(out_.term_list_[sum.first + t], sign, constant, weights)) return false;
    }
    return true;
  }

  bool LinearTerm(int term_index, std::int64_t sign, std::int64_t& constant,
                  std::array<std::int64_t, CompiledRebus::kMaxLetters>& weights) const {
    const CompiledRebus::Range term = out_.terms_[term_index];
    if (term.count != 1) return false;
    const CompiledRebus::Factor& factor = out_.factors_[term.first];
    const std::int64_t factor_sign = factor.negative ? -sign : sign;
    if (factor.base.is_group) return Linear(factor.base.index, factor_sign, constant, weights);
    std::int64_t place = 1;
    const std::string& text = out_.numbers_[factor.base.index].text;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
      if (*it == ',') continue;
      if (IsLetterByte(*it)) {
        weights[*it - kFirstLetterByte] += factor_sign * place;
      } else {
        constant += factor_sign * place * (*it - '0');
      }
      place *= 10;
    }
    return true;
  }

  void AddOccurrences(int number_index) {
    const CompiledRebus::Number& number = out_.numbers_[number_index];
    if (!number.fits_mantissa) return;  // long numbers are read from their text
    std::uint64_t place = 1;
    for (auto it = number.text.rbegin(); it != number.text.rend(); ++it) {
      if (*it == ',') continue;
      if (IsLetterByte(*it))
        out_.occurrences_[*it - kFirstLetterByte].push_back({number_index, place});
      place *= 10;
    }
  }

  CompiledRebus& out_;
  const TEvaluator& evaluator_;
  TEvaluator scratch_;
  std::vector<std::optional<std::uint64_t>> sum_bounds_;  // by sum, as far as computed
};

std::optional<CompiledRebus> CompiledRebus::Compile(std::string_view prepared,
                                                    std::span<const std::string_view> letters,
                                                    const TEvaluator& evaluator) {
  if (letters.size() > kMaxLetters) return std::nullopt;
  CompiledRebus compiled;
  std::string left;
  std::string right;
  bool after_equals = false;
  for (const std::string_view ch : SplitCharacters(prepared)) {
    const auto letter = std::find(letters.begin(), letters.end(), ch);
    char shape_byte = 0;
    if (letter != letters.end()) {
      const int index = static_cast<int>(letter - letters.begin());
      compiled.template_.push_back({index, {}});
      shape_byte = static_cast<char>(kFirstLetterByte + index);
    } else {
      // Not a letter: one of the ASCII signs, digits or the "=".
      if (ch.size() != 1) return std::nullopt;
      if (compiled.template_.empty() || compiled.template_.back().letter >= 0) {
        compiled.template_.push_back({-1, {}});
      }
      compiled.template_.back().text += ch;
      shape_byte = ch[0];
    }
    if (shape_byte == '=' && !after_equals) {
      after_equals = true;
    } else {
      (after_equals ? right : left) += shape_byte;
    }
  }
  // Without "=" the text is compared with itself.
  if (!after_equals) right = left;
  // An empty side reads "0".
  if (left.empty()) left.push_back('0');
  if (right.empty()) right.push_back('0');

  RebusCompiler compiler(compiled, evaluator);
  try {
    compiler.CompileSide(std::move(left), compiled.left_);
    compiler.CompileSide(std::move(right), compiled.right_);
  } catch (const NotCompilable&) {
    return std::nullopt;
  }
  const auto exact_integer = [](Method method) {
    return method == Method::kLinear || method == Method::kInteger;
  };
  compiled.both_integer_ =
      exact_integer(compiled.left_.method) && exact_integer(compiled.right_.method);
  if (compiled.both_integer_) {
    compiler.SplitIntoDifference(compiled.left_, 1);
    compiler.SplitIntoDifference(compiled.right_, -1);
    std::int64_t low_min = 0;
    std::int64_t low_max = 0;
    std::int64_t divisor = 0;
    for (std::size_t j = 0; j < kMaxLetters; ++j) {
      const std::int64_t weight = compiled.difference_weights_[j];
      low_min += std::min<std::int64_t>(0, 9 * weight);
      low_max += std::max<std::int64_t>(0, 9 * weight);
      compiled.low_difference_min_[j + 1] = low_min;
      compiled.low_difference_max_[j + 1] = low_max;
      divisor = std::gcd(divisor, weight < 0 ? -weight : weight);
      compiled.low_difference_divisor_[j + 1] = Divisor(static_cast<std::uint64_t>(divisor));
    }
  }
  compiler.MarkIntegerGroups();
  if (compiled.both_integer_ && !compiled.products_.empty()) {
    // The residue check reads every number of both sides.
    compiler.TrackNumbers(compiled.left_);
    compiler.TrackNumbers(compiled.right_);
    compiler.SetResidueDigits();
    compiler.Flatten();
  } else {
    // Integer and extended sides read their numbers' mantissas.
    if (compiled.left_.method != Method::kLinear) compiler.TrackNumbers(compiled.left_);
    if (compiled.right_.method != Method::kLinear) compiler.TrackNumbers(compiled.right_);
  }
  return compiled;
}

CompiledRebus::Divisor::Divisor(std::uint64_t d) {
  if (d <= 1) return;
  trivial_ = false;
  shift_ = std::countr_zero(d);
  const std::uint64_t odd = d >> shift_;
  // Newton's iteration doubles the correct low bits of the inverse: 3 (odd * odd is 1 modulo
  // 8), then 6, 12, 24, 48, 96.
  std::uint64_t inverse = odd;
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  inverse_ = inverse;
  limit_ = ~std::uint64_t{0} / d;
}

void CompiledRebus::AssignInNumbers(std::size_t letter, int delta) {
  // Wrapping arithmetic is exact here: every mantissa ends up below 2^64.
  const auto wrapped_delta = static_cast<std::uint64_t>(static_cast<std::int64_t>(delta));
  for (const Occurrence& at : occurrences_[letter]) {
    numbers_[at.number].mantissa += at.weight * wrapped_delta;
  }
}

bool CompiledRebus::HoldsByValues() const {
  const std::optional<double> left = SideValue(left_);
  if (!left) return false;
  const std::optional<double> right = SideValue(right_);
  if (!right) return false;
  return exact_ ? exact_->Holds(*left, *right, digits_) : *left == *right;
}

bool CompiledRebus::MayHoldByResidue(std::size_t count) const {
  if (NeverHolds()) return false;
  if (!both_integer_) return true;
  const int residue_digits = low_residue_digits_[count];
  return residue_digits == 0 || ResidueMayVanish(residue_digits);
}

CandidateSides CompiledRebus::Sides() const {
  const std::optional<double> left = SideValue(left_);
  if (!left) return {true, 0, 0};
  const std::optional<double> right = SideValue(right_);
  if (!right) return {true, 0, 0};
  return {false, *left, *right};
}

std::string CompiledRebus::CandidateText() const {
  std::string text;
  for (const TemplatePiece& piece : template_) {
    if (piece.letter >= 0) {
      text += static_cast<char>('0' + digits_[piece.letter]);
    } else {
      text += piece.text;
    }
  }
  return text;
}

std::optional<double> CompiledRebus::SideValue(const Side& side) const {
  switch (side.method) {
    case Method::kAlwaysFails:
      return std::nullopt;
    case Method::kLinear: {
      std::int64_t value = side.constant;
      for (std::size_t j = 0; j < kMaxLetters; ++j) value += side.weights[j] * digits_[j];
      return static_cast<double>(value);
    }
    case Method::kInteger:
      return static_cast<double>(IntegerSum(side.root));
    case Method::kExtended:
      break;
  }
  try {
    return ExtendedSum(side.root);
  } catch (const EvaluationFailure&) {
    // Inside a group the evaluator turns this into a code; at the outermost sum it leaves
    // Calculate. Either way the side fails.
    return std::nullopt;
  }
}

// The evaluator's EvalExpression, EvalTerm and EvalFactor without the text work.
double CompiledRebus::ExtendedSum(int sum_index) const {
  const Range sum = sums_[sum_index];
  double value = 0;
  for (int t = 0; t < sum.count; ++t) {
    value = StoreDouble(extended::Add(value, ExtendedTerm(terms_[term_list_[sum.first + t]])));
  }
  return value;
}

double CompiledRebus::ExtendedTerm(Range term) const {
  double accumulator = 0;
  for (int f = 0; f < term.count; ++f) {
    const Factor& factor = factors_[term.first + f];
    const double value = ExtendedFactor(factor);
    if (factor.op == '+' && f == 0) {
      // 0 + a finite double is that double exactly in any precision, except that -0 becomes
      // +0, which the double sum gives too.
      accumulator = 0.0 + value;
    } else if (factor.op == '+') {
      accumulator = StoreDouble(extended::Add(accumulator, value));
    } else if (factor.op == '*') {
      accumulator = StoreDouble(extended::Multiply(accumulator, value));
    } else if (value != 0) {
      accumulator = StoreDouble(extended::Divide(accumulator, value));
    }
  }
  return accumulator;
}

double CompiledRebus::ExtendedFactor(const Factor& factor) const {
  double value = ExtendedPrimary(factor.base);
  if (factor.has_exponent) {
    value = StoreDouble(extended::Power(value, ExtendedPrimary(factor.exponent)));
  }
  return factor.negative ? -value : value;
}

double CompiledRebus::ExtendedPrimary(Primary primary) const {
  if (!primary.is_group) return ExtendedNumber(numbers_[primary.index]);
  // Exact integers below 2^53 throughout: the extended steps would give this very value (a
  // sum is never -0, and neither is the conversion of 0).
  if (integer_sums_[primary.index]) return static_cast<double>(IntegerSum(primary.index));
  return ExtendedSum(primary.index);
}

double CompiledRebus::ExtendedNumber(const Number& number) const {
  if (number.fits_mantissa && number.fraction_digits == 0) {
    // The whole number is exact in long double, so rounding it once to double is the same as
    // the conversion's extended value stored as double; below 2^64 it cannot overflow.
    return static_cast<double>(number.mantissa);
  }
  if (number.fits_mantissa) {
    // The mantissa and 10^f (f <= 19) are exact long doubles, so one correctly rounded
    // division gives the correctly rounded value of the decimal, as the conversion does.
    const auto whole = static_cast<long double>(number.mantissa);
    return StoreDouble(number.fraction_digits == 0 ? whole
                                                   : whole / kPowersOfTen[number.fraction_digits]);
  }
  std::string text = number.text;
  for (char& c : text) {
    if (IsLetterByte(c)) c = static_cast<char>('0' + digits_[c - kFirstLetterByte]);
  }
  return StoreDouble(extended::ParseDecimal(text));
}

// Exact as long as the bounds checked at compile time hold: see RebusCompiler::IntegerBound.
namespace {

// x modulo 10^k for k from 0 to kResidueDigits, each with a constant divisor.
template <typename Integer>
Integer LastDigits(Integer x, int k) {
  switch (k) {
    case 1:
      return x % 10;
    case 2:
      return x % 100;
    case 3:
      return x % 1000;
    case 4:
      return x % 10000;
    case 5:
      return x % 100000;
    case 6:
      return x % 1000000;
    default:
      return x;
  }
}

}  // namespace

template <int kDigits>
bool CompiledRebus::FlatResidueMayVanish() const {
  std::int64_t difference = 0;
  for (const FlatTerm& term : flat_terms_) {
    std::int64_t product = term.sign;
    for (int i = term.first; i < term.first + term.count; ++i) {
      product *=
          static_cast<std::int64_t>(LastDigits(numbers_[flat_numbers_[i]].mantissa, kDigits));
    }
    difference += product;
  }
  return LastDigits(difference, kDigits) == 0;
}

bool CompiledRebus::ResidueMayVanish(int residue_digits) const {
  if (flat_) {
    switch (residue_digits) {
      case 1:
        return FlatResidueMayVanish<1>();
      case 2:
        return FlatResidueMayVanish<2>();
      case 3:
        return FlatResidueMayVanish<3>();
      case 4:
        return FlatResidueMayVanish<4>();
      case 5:
        return FlatResidueMayVanish<5>();
      default:
        return FlatResidueMayVanish<6>();
    }
  }
  const std::int64_t difference =
      IntegerSum(left_.root, residue_digits) - IntegerSum(right_.root, residue_digits);
  return LastDigits(difference, residue_digits) == 0;
}

std::int64_t CompiledRebus::IntegerSum(int sum_index, int residue_digits) const {
  const Range sum = sums_[sum_index];
  std::int64_t value = 0;
  for (int t = 0; t < sum.count; ++t) {
    value += IntegerTerm(terms_[term_list_[sum.first + t]], residue_digits);
  }
  return value;
}

std::int64_t CompiledRebus::IntegerTerm(Range term, int residue_digits) const {
  std::int64_t product = 0;
  for (int f = 0; f < term.count; ++f) {
    const Factor& factor = factors_[term.first + f];
    const std::int64_t base = IntegerPrimary(factor.base, residue_digits);
    const std::int64_t signed_base = factor.negative ? -base : base;
    product = f == 0 ? signed_base : product * signed_base;
  }
  return product;
}

std::int64_t CompiledRebus::IntegerPrimary(Primary primary, int residue_digits) const {
  if (primary.is_group) return IntegerSum(primary.index, residue_digits);
  // With residue digits, the mantissa may still hold old digits of free letters, but only
  // above the last k places, which do not matter modulo 10^k.
  return static_cast<std::int64_t>(LastDigits(numbers_[primary.index].mantissa, residue_digits));
}

}  // namespace tsifroslov
