// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/fraction_precheck.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>
#include <utility>

#include "rebus/compiled/checked_power.h"
#include "rebus/compiled/digit_places.h"
#include "rebus/powers_of_ten.h"

namespace tsifroslov::compiled {

namespace {

// Marks in place of a value, told apart from fractions by a denominator that is not positive.
// kUnknown: the value is not known here. kNotRational: the verdict keeps no rational value for
// it, though a zero factor may still make its product 0 and a zero exponent its power 1, as in
// the verdict's own rule. kUndecided: the verdict gives up on the whole side, whatever follows.
constexpr CheckedFraction kUnknown{0, 0};
constexpr CheckedFraction kNotRational{1, -1};
constexpr CheckedFraction kUndecided{-1, -1};

bool IsMark(const CheckedFraction& x) { return x.denominator <= 0; }
bool IsUndecided(const CheckedFraction& x) { return x.denominator < 0 && x.numerator < 0; }
bool IsZeroValue(const CheckedFraction& x) { return !IsMark(x) && x.IsZero(); }

// The mark of x + y, or of x times y without a zero factor, where one of them is a mark other
// than kUnknown.
CheckedFraction CombinedMark(const CheckedFraction& x, const CheckedFraction& y) {
  return IsUndecided(x) || IsUndecided(y) ? kUndecided : kNotRational;
}

// Deeper programs are left to the checked path; rebuses nest far less.
constexpr int kStackDepth = 16;

constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, 19>();

}  // namespace

// Lays the programs out from the shape, refusing what the pre-check does not cover.
class FractionPrecheck::Compiler {
 public:
  Compiler(const RebusPlan& plan, FractionPrecheck& check) : plan_(plan), check_(check) {}

  bool CompileSide(const SidePlan& plan, Side& side) {
    side.first_term = static_cast<int>(check_.terms_.size());
    if (plan.method == Method::kLinear) {
      // The walk does not keep the mantissas of a linear side; its form gives the value.
      side.linear = true;
      side.form = plan.linear;
    } else {
      const Range sum = At(shape().sums, plan.root);
      for (int t = 0; t < sum.count; ++t) {
        Term term;
        term.first_op = static_cast<int>(check_.ops_.size());
        // Each term is a program of its own, run on an empty stack.
        letters_ = 0;
        depth_ = 0;
        max_depth_ = 0;
        const Range range = shape().TermOf(sum, t);
        term.product = IsProductOfNumbers(range);
        if (!(term.product ? EmitProduct(range) : EmitTerm(range))) return false;
        term.end_op = static_cast<int>(check_.ops_.size());
        term.letters = letters_;
        if (!term.product && std::popcount(letters_) <= static_cast<int>(kTabulatedLetters)) {
          term.tabulated = true;
          term.table_size = LayOutDigitPlaces(letters_, term.index_letters, term.index_places);
        }
        check_.terms_.push_back(std::move(term));
      }
    }
    side.end_term = static_cast<int>(check_.terms_.size());
    // Exact sums do not depend on the order of their terms; only where a partial sum leaves 64
    // bits may another order leave the side undecided, which the checked path then decides.
    std::stable_sort(check_.terms_.begin() + side.first_term, check_.terms_.end(),
                     [](const Term& x, const Term& y) {
                       return std::countr_zero(x.letters) > std::countr_zero(y.letters);
                     });
    return true;
  }

 private:
  const Shape& shape() const { return plan_.shape; }

  // Whether the evaluator's double of the piece is 0 exactly when its exact value is.
  bool ZeroFaithful(Primary primary) const {
    if (!primary.is_group) return true;
    if (At(plan_.integer_sums, primary.index)) return true;  // an exact integer double
    const Range sum = At(shape().sums, primary.index);
    return sum.count == 1 && ZeroFaithful(shape().TermOf(sum, 0));
  }
  bool ZeroFaithful(Range term) const {
    for (int f = 0; f < term.count; ++f) {
      const Factor& factor = At(shape().factors, term.first + f);
      // A sum within the term may cancel in doubles; a product or quotient cannot reach 0.
      if ((factor.op == '+') != (f == 0) || !ZeroFaithful(factor)) return false;
    }
    return true;
  }
  bool ZeroFaithful(const Factor& factor) const {
    return ZeroFaithful(factor.base) && (!factor.has_exponent || ZeroFaithful(factor.exponent));
  }

  bool IsProductOfNumbers(Range term) const {
    for (int f = 0; f < term.count; ++f) {
      const Factor& factor = At(shape().factors, term.first + f);
      if ((factor.op == '+') != (f == 0) || factor.has_exponent ||
          (factor.base.is_group && !IsSumOfWholeNumbers(factor.base.index))) {
        return false;
      }
    }
    return term.count > 0;
  }

  // A signed sum of whole numbers (and of such sums) with an exact-integer double: every value
  // on the way is a whole number below 2^53, so wrapping 64-bit arithmetic gives it exactly.
  bool IsSumOfWholeNumbers(int sum_index) const {
    if (!At(plan_.integer_sums, sum_index)) return false;
    const Range sum = At(shape().sums, sum_index);
    for (int t = 0; t < sum.count; ++t) {
      const Range term = shape().TermOf(sum, t);
      if (term.count != 1) return false;
      const Factor& factor = At(shape().factors, term.first);
      if (factor.op != '+' || factor.has_exponent) return false;
      if (factor.base.is_group ? !IsSumOfWholeNumbers(factor.base.index)
                               : !IsWholeTrackedNumber(factor.base.index)) {
        return false;
      }
    }
    return sum.count > 0;
  }
  bool IsWholeTrackedNumber(int number_index) const {
    const Number& number = At(shape().numbers, number_index);
    return number.fits_mantissa && number.fraction_digits == 0;
  }

  void EmitMembers(int sum_index, std::uint64_t sign) {
    const Range sum = At(shape().sums, sum_index);
    for (int t = 0; t < sum.count; ++t) {
      const Factor& factor = At(shape().factors, shape().TermOf(sum, t).first);
      const std::uint64_t member_sign = factor.negative ? std::uint64_t{0} - sign : sign;
      if (factor.base.is_group) {
        EmitMembers(factor.base.index, member_sign);
        continue;
      }
      letters_ |= LettersOf(shape(), factor.base);
      check_.members_.push_back({factor.base.index, member_sign});
    }
  }

  // A zero divisor leaves the dividend here too, and a zero-valued number or group is
  // zero-faithful.
  bool EmitProduct(Range term) {
    for (int f = 0; f < term.count; ++f) {
      const Factor& factor = At(shape().factors, term.first + f);
      if (factor.base.is_group) {
        Op group{Op::Kind::kGroup, static_cast<int>(check_.members_.size())};
        EmitMembers(factor.base.index, 1);
        group.end = static_cast<int>(check_.members_.size());
        check_.ops_.push_back(group);
      } else if (!EmitPrimary(factor.base)) {
        return false;
      }
      check_.ops_.back().divides = factor.op == '/';
      check_.ops_.back().negative = factor.negative;
    }
    return true;
  }

  void Push(Op op) {
    check_.ops_.push_back(op);
    max_depth_ = std::max(max_depth_, ++depth_);
  }
  void Combine(Op::Kind kind) {
    check_.ops_.push_back({kind});
    --depth_;
  }

  bool EmitSum(int sum_index) {
    const Range sum = At(shape().sums, sum_index);
    if (sum.count == 0) Push({Op::Kind::kZero});
    for (int t = 0; t < sum.count; ++t) {
      if (!EmitTerm(shape().TermOf(sum, t))) return false;
      if (t > 0) Combine(Op::Kind::kAdd);
    }
    return max_depth_ <= kStackDepth;
  }

  bool EmitTerm(Range term) {
    for (int f = 0; f < term.count; ++f) {
      const Factor& factor = At(shape().factors, term.first + f);
      // The evaluator's accumulator starts at 0; a first "+" factor simply replaces it.
      const bool first_replaces = f == 0 && factor.op == '+';
      if (f == 0 && !first_replaces) Push({Op::Kind::kZero});
      if (factor.op == '/' && !ZeroFaithful(factor)) return false;
      if (!EmitFactor(factor)) return false;
      if (first_replaces) continue;
      Combine(factor.op == '+'   ? Op::Kind::kAdd
              : factor.op == '*' ? Op::Kind::kMultiply
                                 : Op::Kind::kDivide);
    }
    if (term.count == 0) Push({Op::Kind::kZero});
    return max_depth_ <= kStackDepth;
  }

  bool EmitFactor(const Factor& factor) {
    if (!EmitPrimary(factor.base)) return false;
    if (factor.has_exponent) {
      if (!ZeroFaithful(factor.base) || !ZeroFaithful(factor.exponent)) return false;
      if (!EmitPrimary(factor.exponent)) return false;
      Combine(Op::Kind::kPower);
    }
    if (factor.negative) check_.ops_.push_back({Op::Kind::kNegate});
    return true;
  }

  bool EmitPrimary(Primary primary) {
    if (primary.is_group) return EmitSum(primary.index);
    const Number& number = At(shape().numbers, primary.index);
    // The walk keeps mantissas only up to 19 digits; 10^19 is beyond 64 signed bits.
    if (!number.fits_mantissa || number.fraction_digits >= 19) return false;
    for (const char c : number.text) {
      if (IsLetterByte(c)) letters_ |= std::uint32_t{1} << LetterOfByte(c);
    }
    Push({Op::Kind::kNumber, primary.index, At(kPowersOfTen, number.fraction_digits)});
    return true;
  }

  const RebusPlan& plan_;
  FractionPrecheck& check_;
  std::uint32_t letters_ = 0;
  int depth_ = 0;
  int max_depth_ = 0;
};

std::optional<FractionPrecheck> FractionPrecheck::Compile(const RebusPlan& plan) {
  if (plan.strategy != Strategy::kByValues) return std::nullopt;
  FractionPrecheck check;
  Compiler compiler(plan, check);
  if (!compiler.CompileSide(plan.left, check.sides_[0]) ||
      !compiler.CompileSide(plan.right, check.sides_[1])) {
    return std::nullopt;
  }
  check.IndexTerms();
  return check;
}

void FractionPrecheck::IndexTerms() {
  for (int t = 0; t < static_cast<int>(terms_.size()); ++t) {
    const Term& term = At(terms_, t);
    for (std::size_t j = 0; j < kMaxLetters; ++j) {
      if ((term.letters >> j) & 1u) letter_terms_[j].push_back(t);
    }
    if (!term.product) marking_terms_.push_back(t);
  }
}

namespace {

// base^exponent where either may be a mark other than kUnknown, in the order of the verdict's
// power rule; false where the result is not known here.
bool Raise(CheckedFraction& base, const CheckedFraction& exponent) {
  if (IsUndecided(base) || IsUndecided(exponent)) {
    base = kUndecided;
    return true;
  }
  if (IsZeroValue(exponent)) {
    base = {1, 1};
    return true;
  }
  if (IsMark(exponent)) {
    // A zero base takes a branch by the exponent's double.
    if (IsZeroValue(base)) return false;
    base = kNotRational;
    return true;
  }
  if (IsMark(base)) return true;
  switch (Power(base, exponent)) {
    case PowerOutcome::kValue:
      return true;
    case PowerOutcome::kNotRational:
      base = kNotRational;
      return true;
    case PowerOutcome::kUndecided:
      base = kUndecided;
      return true;
    case PowerOutcome::kUnknown:
      break;
  }
  return false;
}

}  // namespace

CheckedFraction FractionPrecheck::Run(int first, int end, const std::uint64_t* mantissas) const {
  std::array<CheckedFraction, kStackDepth> stack;  // not initialised: written before read
  int top = -1;
  for (int i = first; i < end; ++i) {
    const Op& op = At(ops_, i);
    switch (op.kind) {
      case Op::Kind::kNumber: {
        const std::uint64_t mantissa = mantissas[op.number];
        if (mantissa > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          return kUnknown;
        }
        At(stack, ++top) = {static_cast<std::int64_t>(mantissa), op.denominator};
        break;
      }
      case Op::Kind::kGroup:  // only in product terms
      case Op::Kind::kZero:
        At(stack, ++top) = {0, 1};
        break;
      case Op::Kind::kAdd: {
        --top;
        CheckedFraction& x = At(stack, top);
        const CheckedFraction& y = At(stack, top + 1);
        if (IsMark(x) || IsMark(y)) {
          x = CombinedMark(x, y);
        } else if (!Add(x, y)) {
          return kUnknown;
        }
        break;
      }
      case Op::Kind::kMultiply: {
        --top;
        CheckedFraction& x = At(stack, top);
        const CheckedFraction& y = At(stack, top + 1);
        if (IsUndecided(x) || IsUndecided(y)) {
          x = kUndecided;
        } else if (IsZeroValue(x) || IsZeroValue(y)) {
          // A zero factor makes the product 0 in the verdict, whatever the other one is.
          x = {0, 1};
        } else if (IsMark(x) || IsMark(y)) {
          x = kNotRational;
        } else if (!Multiply(x, y)) {
          return kUnknown;
        }
        break;
      }
      case Op::Kind::kDivide: {
        // A zero divisor leaves the dividend, in the evaluator and in the verdict alike: its
        // double is 0 too. So does a zero dividend, whatever the divisor.
        --top;
        CheckedFraction& x = At(stack, top);
        const CheckedFraction& y = At(stack, top + 1);
        // The verdict gives up on a divisor without a rational value.
        if (IsUndecided(x) || IsUndecided(y) || (!IsZeroValue(x) && !IsZeroValue(y) && IsMark(y))) {
          x = kUndecided;
        } else if (!IsZeroValue(x) && !IsZeroValue(y) && !IsMark(x) && !Divide(x, y)) {
          return kUnknown;
        }
        break;
      }
      case Op::Kind::kPower:
        --top;
        if (!Raise(At(stack, top), At(stack, top + 1))) return kUnknown;
        break;
      case Op::Kind::kNegate:
        if (!IsMark(At(stack, top)) && !Negate(At(stack, top))) return kUnknown;
        break;
    }
  }
  return At(stack, 0);
}

[[gnu::always_inline]] inline CheckedFraction FractionPrecheck::Product(
    int first, int end, const std::uint64_t* mantissas) const {
  std::int64_t numerator = 1;
  std::int64_t denominator = 1;
  bool negative = false;
  for (int i = first; i < end; ++i) {
    const Op& op = At(ops_, i);
    std::int64_t whole = 0;
    if (op.kind == Op::Kind::kNumber) [[likely]] {
      const std::uint64_t mantissa = mantissas[op.number];
      if (mantissa > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return kUnknown;
      }
      whole = static_cast<std::int64_t>(mantissa);
    } else {
      // Exact in wrapping arithmetic: the group's value lies below 2^53 in magnitude. Its sign
      // joins the product's, so that numerator and denominator stay positive.
      std::uint64_t sum = 0;
      for (int m = op.number; m < op.end; ++m) {
        const Member& member = At(members_, m);
        sum += member.sign * mantissas[member.number];
      }
      whole = static_cast<std::int64_t>(sum);
      if (whole < 0) {
        whole = -whole;
        negative = !negative;
      }
    }
    negative = negative != op.negative;
    if (!op.divides) {
      if (__builtin_mul_overflow(numerator, whole, &numerator) ||
          __builtin_mul_overflow(denominator, op.denominator, &denominator)) {
        return kUnknown;
      }
    } else if (whole != 0) {
      // A zero divisor leaves the dividend.
      if (__builtin_mul_overflow(numerator, op.denominator, &numerator) ||
          __builtin_mul_overflow(denominator, whole, &denominator)) {
        return kUnknown;
      }
    }
  }
  return {negative ? -numerator : numerator, denominator};
}

CheckedFraction FractionPrecheck::TermValue(Term& term, const std::uint64_t* mantissas,
                                            const std::array<int, kMaxLetters>& digits) {
  if (!term.tabulated) return Run(term.first_op, term.end_op, mantissas);
  if (term.table.empty()) term.table.resize(term.table_size);
  Entry& entry = term.table[DigitPlacesIndex(term.index_letters, term.index_places, digits)];
  if (!entry.known) [[unlikely]]
    entry = {Run(term.first_op, term.end_op, mantissas), true};
  return entry.value;
}

FractionPrecheck::SideKind FractionPrecheck::SideValue(const Side& side,
                                                       const std::uint64_t* mantissas,
                                                       const std::array<int, kMaxLetters>& digits,
                                                       CheckedFraction& value) {
  if (side.linear) {
    value = {side.form.ValueAt(digits), 1};
    return SideKind::kValue;
  }
  // The sums up to the first term whose letters changed are kept.
  int t = side.first_term;
  while (t < side.end_term && !At(terms_, t).unsummed) ++t;
  SideKind kind = SideKind::kValue;
  value = {0, 1};
  if (t > side.first_term) {
    const Term& kept = At(terms_, t - 1);
    kind = kept.kind_through;
    value = kept.sum_through;
  }
  // Every term whose letters changed is brought up to date, even past one that is unknown, so
  // that the kept values stay those of the current candidate. A fresh value is summed from the
  // registers it was returned in. A term without a rational value leaves none to the side,
  // whatever the others are: the verdict's sum keeps none either.
  for (; t < side.end_term; ++t) {
    Term& term = At(terms_, t);
    CheckedFraction term_value = term.value;
    if (term.stale) {
      // Products inline: most terms are, and they cost less than a call's register saves.
      term_value = term.product ? Product(term.first_op, term.end_op, mantissas)
                                : TermValue(term, mantissas, digits);
      term.value = term_value;
      term.stale = false;
    }
    if (term_value.denominator < 0) {
      kind = SideKind::kNotRational;
    } else if (kind == SideKind::kValue) {
      if (t == side.first_term && !IsMark(term_value)) {
        // 0 plus the first term is the first term.
        value = term_value;
      } else if (IsMark(term_value) || !Add(value, term_value)) {
        kind = SideKind::kUnknown;
      }
    }
    term.kind_through = kind;
    term.sum_through = value;
    term.unsummed = false;
  }
  return kind;
}

FractionPrecheck::Verdict FractionPrecheck::Compare(const std::uint64_t* mantissas,
                                                    const std::array<int, kMaxLetters>& digits,
                                                    std::uint32_t changed) {
  for (std::uint32_t letters = changed & ((std::uint32_t{1} << kMaxLetters) - 1); letters != 0;
       letters &= letters - 1) {
    for (const int t : letter_terms_[static_cast<std::size_t>(std::countr_zero(letters))]) {
      At(terms_, t).stale = true;
      At(terms_, t).unsummed = true;
    }
  }
  // A term without a rational value leaves none to its side: the verdict compares the doubles.
  for (const int t : marking_terms_) {
    Term& term = At(terms_, t);
    if (term.stale) {
      term.value = TermValue(term, mantissas, digits);
      term.stale = false;
    }
    if (term.value.denominator < 0) return Verdict::kDoubles;
  }
  CheckedFraction left{0, 1};
  CheckedFraction right{0, 1};
  const SideKind left_kind = SideValue(sides_[0], mantissas, digits, left);
  const SideKind right_kind = SideValue(sides_[1], mantissas, digits, right);
  // The verdict compares the doubles as soon as one side has no rational value.
  if (left_kind == SideKind::kNotRational || right_kind == SideKind::kNotRational) {
    return Verdict::kDoubles;
  }
  if (left_kind != SideKind::kValue || right_kind != SideKind::kValue) return Verdict::kUndecided;
  return Equal(left, right) ? Verdict::kEqual : Verdict::kUnequal;
}

}  // namespace tsifroslov::compiled
