#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/exact/exact_equality.h"

namespace tsifroslov {

// The two sides of one filled-in equation as the literal path judges them: `failed` when either
// side ends with an error code or with a failure leaving `Calculate`; otherwise the two values.
struct CandidateSides {
  bool failed = false;
  double left = 0;
  double right = 0;

  bool operator==(const CandidateSides&) const = default;
};

// A rebus translated once per run into what `IsEquality` would compute for each candidate.
//
// Every candidate of a run has the same shape: only the digits standing for letters change, and
// a letter always becomes a digit. So the evaluator's splitting, bracket groups, signs, decimal
// marks, nesting and syntax failures depend on the shape alone and are settled here once; what
// is left for each candidate is the arithmetic, carried out with the evaluator's own checked
// extended-precision operations in the evaluator's order. A candidate fails exactly when the
// literal evaluation would set any error code (codes are never cleared within an evaluation) or
// let a failure leave `Calculate`.
//
// The current digits are kept inside the object, so the walk changes one letter at a time.
class CompiledRebus {
 public:
  static constexpr std::size_t kMaxLetters = 10;

  // `prepared` is the solver's prepared text with exactly one "="; `letters` are its distinct
  // letters (characters as utf8.h splits them). Nothing when the shape holds something that only
  // the literal evaluator handles (a name that some built-in might resolve); the run then takes
  // the literal path. `evaluator` is the one whose variable table the literal path would use.
  static std::optional<CompiledRebus> Compile(std::string_view prepared,
                                              std::span<const std::string_view> letters,
                                              const TEvaluator& evaluator);

  // Letter `letter` (0-based, in the order of the letter list) now stands for `digit`. All
  // letters start at 0. Inline with `Holds`: the walk calls them for every candidate.
  void Assign(std::size_t letter, int digit) {
    const int delta = digit - digits_[letter];
    digits_[letter] = digit;
    difference_ += difference_weights_[letter] * delta;
    if (!occurrences_[letter].empty()) AssignInNumbers(letter, delta);
  }

  // From now on `Holds` gives the exact verdict (IsExactEquality) instead of `IsEquality`'s.
  void CompareExactly(ExactEquality exact) { exact_ = std::move(exact); }

  // What `IsEquality` (or, after `CompareExactly`, `IsExactEquality`) gives for the current
  // candidate.
  bool Holds() {
    if (!both_integer_) return HoldsByValues();
    // Both sides are exact integers below 2^53, so they are equal as doubles exactly when
    // left minus right, an exact integer too, is 0: its linear terms are kept up to date in
    // `difference_`, its products are computed here.
    std::int64_t difference = difference_;
    for (const SignedTerm& product : products_) {
      difference += product.sign * IntegerTerm(terms_[product.term]);
    }
    return difference == 0;
  }

  // The sides of the current candidate, bit for bit as the literal path computes them.
  CandidateSides Sides() const;

  // False when no assignment of the low letters 0 ... count - 1 can make the current candidate
  // hold, whatever digits they take; true when it cannot tell.
  bool MayHoldWithLowLetters(std::size_t count) const {
    if (!both_integer_ || !products_.empty()) return MayHoldByResidue(count);
    // Linear: the difference without the low letters' part must be undone by that part, which
    // lies between a least and a greatest value and is a multiple of their weights' divisor.
    std::int64_t rest = difference_;
    for (std::size_t j = 0; j < count; ++j) rest -= difference_weights_[j] * digits_[j];
    if (rest + low_difference_min_[count] > 0 || rest + low_difference_max_[count] < 0) {
      return false;
    }
    return low_difference_divisor_[count].Divides(rest);
  }

  // True when one of the sides fails for every candidate, so no candidate can ever hold.
  bool NeverHolds() const {
    return left_.method == Method::kAlwaysFails || right_.method == Method::kAlwaysFails;
  }

  // The candidate text: the prepared text with the current digits in place of the letters.
  std::string CandidateText() const;

  // How each side is computed, for tests and benchmarks.
  enum class Method {
    kAlwaysFails,  // a syntax or bracket failure of the shape
    kLinear,       // an exact integer sum kept up to date letter by letter
    kInteger,      // exact integer products and sums
    kExtended,     // the evaluator's extended-precision arithmetic
  };
  Method LeftMethod() const { return left_.method; }
  Method RightMethod() const { return right_.method; }

 private:
  friend class RebusCompiler;

  // The structure of the two sides, as the compiler in the .cpp lays it out.
  struct Number {
    std::string text;  // as ReadNumber collects it; letters as bytes 1..10
    int fraction_digits = 0;
    int digit_count = 0;
    bool fits_mantissa = false;  // at most 19 digits: the digits as a whole number fit 64 bits
    std::uint64_t mantissa = 0;  // all digits as one whole number, the comma ignored
    // The last digits, units first: a letter index, or -1 - digit for a written digit.
    std::array<std::int8_t, 6> last_places{};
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
  struct Range {
    int first = 0;
    int count = 0;
  };
  struct Side {
    Method method = Method::kExtended;
    int root = 0;          // a sum
    int first_number = 0;  // the side's numbers are first_number ... end_number - 1
    int end_number = 0;
    // kLinear: value = constant + sum of weights[letter] * digit.
    std::array<std::int64_t, kMaxLetters> weights{};
    std::int64_t constant = 0;
  };
  // Where a letter's digit stands in the numbers of the non-linear sides.
  struct Occurrence {
    int number = 0;
    std::uint64_t weight = 0;  // 10^(digits to its right)
  };

  CompiledRebus() = default;

  void AssignInNumbers(std::size_t letter, int delta);
  bool HoldsByValues() const;
  bool MayHoldByResidue(std::size_t count) const;

  double ExtendedSum(int sum) const;
  double ExtendedTerm(Range term) const;
  double ExtendedFactor(const Factor& factor) const;
  double ExtendedPrimary(Primary primary) const;
  double ExtendedNumber(const Number& number) const;
  // With `residue_digits` k > 0, every number counts only with its last k digits.
  std::int64_t IntegerSum(int sum, int residue_digits = 0) const;
  std::int64_t IntegerTerm(Range term, int residue_digits = 0) const;
  std::int64_t IntegerPrimary(Primary primary, int residue_digits) const;
  // Whether left minus right can be 0 modulo 10^k.
  bool ResidueMayVanish(int residue_digits) const;
  template <int kDigits>
  bool FlatResidueMayVanish() const;
  // Fails when the side fails.
  std::optional<double> SideValue(const Side& side) const;

  std::vector<Number> numbers_;
  std::vector<Factor> factors_;
  std::vector<Range> terms_;  // ranges of factors_
  std::vector<Range> sums_;   // ranges of term_list_
  std::vector<int> term_list_;
  std::vector<bool> integer_sums_;  // by sum: computed with exact integers
  Side left_;
  Side right_;
  std::array<std::vector<Occurrence>, kMaxLetters> occurrences_;
  std::array<int, kMaxLetters> digits_{};
  // Both sides computed with exact integers: left minus right is `difference_` (the top-level
  // terms that are signed sums of numbers, kept up to date by `Assign`) plus the signed
  // `products_`.
  bool both_integer_ = false;
  struct SignedTerm {
    std::int64_t sign = 1;
    int term = 0;
  };
  std::vector<SignedTerm> products_;
  std::array<std::int64_t, kMaxLetters> difference_weights_{};
  std::int64_t difference_ = 0;
  // Without products, for the first `count` letters: the least and the greatest of the sum of
  // difference weight * digit over all digits.
  std::array<std::int64_t, kMaxLetters + 1> low_difference_min_{};
  std::array<std::int64_t, kMaxLetters + 1> low_difference_max_{};
  // A divisibility test by a fixed divisor without a division: with d = odd * 2^shift, x is a
  // multiple of d exactly when (x * odd^-1 mod 2^64) rotated right by `shift` is at most
  // (2^64 - 1) / d, since multiplying by the inverse maps the multiples of d one to one onto
  // 0 ... (2^64 - 1) / d.
  class Divisor {
   public:
    Divisor() = default;
    explicit Divisor(std::uint64_t d);
    bool Divides(std::int64_t x) const {
      if (trivial_) return true;
      const std::uint64_t magnitude =
          x < 0 ? 0 - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
      return std::rotr(magnitude * inverse_, shift_) <= limit_;
    }

   private:
    bool trivial_ = true;  // d is 0 or 1: nothing to test (0 leaves it to the range)
    std::uint64_t inverse_ = 1;
    int shift_ = 0;
    std::uint64_t limit_ = 0;
  };
  // Without products, for the first `count` letters: the greatest common divisor of their
  // difference weights, which divides their part of the difference.
  std::array<Divisor, kMaxLetters + 1> low_difference_divisor_{};
  // With products, for the first `count` letters free: the largest k (at most
  // kResidueDigits) such that no number has one of them among its last k digits.
  std::array<int, kMaxLetters + 1> low_residue_digits_{};
  // Left minus right as a signed sum of products of numbers, when no term holds a group:
  // the residue check then needs no walk through the structure.
  struct FlatTerm {
    std::int64_t sign = 1;
    int first = 0;  // in flat_numbers_
    int count = 0;
  };
  std::vector<FlatTerm> flat_terms_;
  std::vector<int> flat_numbers_;
  bool flat_ = false;
  // The prepared text in pieces: a letter index, or -1 for the literal bytes in `text`.
  struct TemplatePiece {
    int letter = -1;
    std::string text;
  };
  std::vector<TemplatePiece> template_;
  std::optional<ExactEquality> exact_;
};

}  // namespace tsifroslov
