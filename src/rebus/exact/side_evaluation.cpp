// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/exact/side_evaluation.h"

#include "evaluator/evaluation_failure.h"
#include "evaluator/evaluator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tsifroslov::exact {

namespace {

constexpr int kMantissaDigits = 19;
constexpr double kLargestWholeExponent = 2147483647;
// Whole exponents up to this size go through the multiplication bounds step by step.
constexpr std::int64_t kSteppedExponent = 64;

char DigitAt(const SideTree::Number& number, std::size_t i, const SlotDigits& digits) {
  const char c = number.digits[i];
  return c <= '9' && c >= '0'
             ? c
             : static_cast<char>('0' + digits[static_cast<std::size_t>(c - kFirstSlotByte)]);
}

// ---- Approximations -------------------------------------------------------------------------

BoundedValue ApproximateNumber(const SideTree::Number& number, const SlotDigits& digits) {
  const std::size_t count = number.digits.size();
  if (count <= kMantissaDigits) {
    std::uint64_t mantissa = 0;
    for (std::size_t i = 0; i < count; ++i)
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(DigitAt(number, i, digits) - '0');
    const bool whole_exact = mantissa <= (std::uint64_t{1} << 53);
    const double whole = static_cast<double>(mantissa);
    if (number.fraction_digits == 0) {
      return whole_exact ? BoundedValue{whole, 0} : Bounded(whole, kRelative * whole);
    }
    const double scale = std::pow(10.0, number.fraction_digits);  // exact up to 10^19
    const double value = whole / scale;
    if (whole_exact && ExactResult(value, std::fma(value, scale, -whole)) &&
        (value != 0 || mantissa == 0)) {
      return {value, 0};
    }
    return Bounded(value, kRelative * value + kAbsolute);
  }
  // Long numbers: the correctly rounded conversion of the decimal text.
  std::string text;
  text.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (i == count - static_cast<std::size_t>(number.fraction_digits)) text += '.';
    text += DigitAt(number, i, digits);
  }
  const double value = std::strtod(text.c_str(), nullptr);
  return Bounded(value, kRelative * value + kAbsolute);
}

// A relative bound, with an absolute one below the normal range: a result that underflows is
// below 2^-1000 in exact value and in the evaluator's double alike.
BoundedValue WithRelativeBound(double value, double relative) {
  const double magnitude = std::fabs(value);
  return Bounded(value,
                 1.1 * magnitude * relative + (magnitude < 0x1p-1000 ? 0x1p-999 : kAbsolute));
}

BoundedValue ApproximateWholePower(BoundedValue base, std::int64_t n) {
  if (!base.certainly_nonzero()) return Unbounded(std::pow(base.value, static_cast<double>(n)));
  const std::int64_t magnitude = n < 0 ? -n : n;
  if (magnitude <= kSteppedExponent) {
    // The evaluator multiplies in extended precision and rounds once; each step here is
    // bounded for a rounding to double, which covers that.
    BoundedValue result{1, 0};
    BoundedValue running = base;
    for (std::int64_t bits = magnitude; bits != 0; bits >>= 1) {
      if (bits & 1) result = Multiply(result, running);
      if (bits > 1) running = Multiply(running, running);
    }
    if (n > 0) return result;
    if (!result.certainly_nonzero()) return Unbounded(1 / result.value);
    return Divide({1, 0}, result);
  }
  const double value = std::pow(base.value, static_cast<double>(n));
  const double spread = base.exact() ? 0
                                     : base.bound / (std::fabs(base.value) - base.bound) *
                                           static_cast<double>(magnitude);
  if (!(spread <= 0.01)) return Unbounded(value);
  return WithRelativeBound(value, 1.05 * spread + 0x1p-50);
}

// e^(exponent * ln base) for a base that is certainly positive.
BoundedValue ApproximateRealPower(BoundedValue base, BoundedValue exponent) {
  const double value = std::pow(base.value, exponent.value);
  const double base_spread = 2 * base.bound / (base.value - 2 * base.bound);
  if (!(base_spread <= 0.01)) return Unbounded(value);
  const double log_base = std::fabs(std::log(base.value));
  const double spread = (std::fabs(exponent.value) + 2 * exponent.bound) * 1.01 * base_spread +
                        2 * exponent.bound * (log_base + 1.01 * base_spread);
  if (!(spread <= 0.01)) return Unbounded(value);
  // The evaluator's logarithm and exponential in extended precision err by a few units of
  // 2^-64 of the exponent's argument.
  const double evaluation = 0x1p-50 + (std::fabs(exponent.value) * (log_base + 1) + 1) * 0x1p-58;
  return WithRelativeBound(value, 1.01 * spread + evaluation);
}

}  // namespace

// The evaluator's power rule, taking each branch only where its doubles certainly take it.
BoundedValue ApproximatePower(BoundedValue base, BoundedValue exponent) {
  if (exponent.exact()) {
    const double e = exponent.value;
    if (e == 0) return {1, 0};
    if (base.exact() && base.value == 0) return e > 0 ? BoundedValue{0, 0} : Unbounded(0);
    if (std::trunc(e) == e && std::fabs(e) <= kLargestWholeExponent) {
      return ApproximateWholePower(base, static_cast<std::int64_t>(e));
    }
  } else {
    // Unless the exponent's double certainly is no whole number within 2^31, or certainly
    // lies beyond, the evaluator's branch is not known.
    const double low = exponent.value - 2 * exponent.bound;
    const double high = exponent.value + 2 * exponent.bound;
    const bool beyond = high < -kLargestWholeExponent || low > kLargestWholeExponent;
    if (!beyond && !(std::floor(high) < low))
      return Unbounded(std::pow(base.value, exponent.value));
  }
  // A zero base under an exponent certainly above 0, as both doubles and the exact value are:
  // 0 for the evaluator, and 0 exactly where the exponent is rational.
  if (base.exact() && base.value == 0 && exponent.value - 2 * exponent.bound > 0) return {0, 0};
  if (!(base.value > 2 * base.bound)) return Unbounded(std::pow(base.value, exponent.value));
  return ApproximateRealPower(base, exponent);
}

namespace {

class Approximation {
 public:
  Approximation(const SideTree& side, const SlotDigits& digits) : side_(side), digits_(digits) {}

  BoundedValue Sum(int index) const {
    BoundedValue sum{0, 0};
    for (const int term : side_.sums[static_cast<std::size_t>(index)].terms)
      sum = Add(sum, Term(side_.terms[static_cast<std::size_t>(term)]));
    return sum;
  }

  BoundedValue Primary(const SideTree::Primary& primary) const {
    return primary.is_group
               ? Sum(primary.index)
               : ApproximateNumber(side_.numbers[static_cast<std::size_t>(primary.index)], digits_);
  }

 private:
  BoundedValue Term(const SideTree::Term& term) const {
    BoundedValue accumulator{0, 0};
    bool first = true;
    for (const SideTree::Factor& factor : term.factors) {
      const BoundedValue value = Factor(factor);
      if (factor.op == '+') {
        accumulator = first ? value : Add(accumulator, value);
      } else if (factor.op == '*') {
        accumulator = Multiply(accumulator, value);
      } else if (value.exact() && value.value == 0) {
        // Division by 0 leaves the dividend.
      } else if (value.certainly_nonzero()) {
        accumulator = Divide(accumulator, value);
      } else if (!(accumulator.exact() && accumulator.value == 0)) {
        // 0 stays 0 whether it is divided or left; anything else depends on the rule.
        return Unbounded(accumulator.value);
      }
      first = false;
    }
    return accumulator;
  }

  BoundedValue Factor(const SideTree::Factor& factor) const {
    BoundedValue value = Primary(factor.base);
    if (factor.has_exponent) value = ApproximatePower(value, Primary(factor.exponent));
    return factor.negative ? Negate(value) : value;
  }

  const SideTree& side_;
  const SlotDigits& digits_;
};

// ---- Exact values ---------------------------------------------------------------------------

struct Undecided {};

// Nothing for a value whose numerator or denominator exceeds the size bound.
std::optional<mpq_class> Fitted(std::optional<mpq_class> value) {
  if (value && (mpz_sizeinbase(value->get_num_mpz_t(), 2) > kMaxExactBits ||
                mpz_sizeinbase(value->get_den_mpz_t(), 2) > kMaxExactBits)) {
    return std::nullopt;
  }
  return value;
}

// Whether the evaluator's double for the piece written `text` is 0: from the bound where it
// tells, else from the evaluator itself, which gives a piece read alone the value that it has
// within its side.
bool DoubleIsZero(const BoundedValue& value, const std::string& text, const SlotDigits& digits) {
  if (value.exact()) return value.value == 0;
  if (value.certainly_nonzero()) return false;
  thread_local TEvaluator evaluator;
  evaluator.Expression.clear();
  for (const char c : text) {
    const bool slot = c >= kFirstSlotByte && c < kFirstSlotByte + kSlotCount;
    evaluator.Expression +=
        slot ? static_cast<char>('0' + digits[static_cast<std::size_t>(c - kFirstSlotByte)]) : c;
  }
  try {
    const double result = evaluator.Calculate();
    if (evaluator.ErrorCode != ERR_NONE) throw Undecided{};
    return result == 0;
  } catch (const EvaluationFailure&) {
    throw Undecided{};
  }
}

mpq_class ExactNumber(const SideTree::Number& number, const SlotDigits& digits) {
  std::string text;
  text.reserve(number.digits.size());
  for (std::size_t i = 0; i < number.digits.size(); ++i) text += DigitAt(number, i, digits);
  mpz_class denominator;
  mpz_ui_pow_ui(denominator.get_mpz_t(), 10, static_cast<unsigned long>(number.fraction_digits));
  mpq_class value(mpz_class(text, 10), denominator);
  value.canonicalize();
  return value;
}

// base^n for a whole n, or nothing beyond the size bound. `base` is not 0 when n < 0.
std::optional<mpq_class> WholePower(const mpq_class& base, const mpz_class& n) {
  const mpz_class magnitude = abs(n);
  const bool unit = abs(base.get_num()) == 1 && base.get_den() == 1;
  if (!unit) {
    const std::size_t bits =
        std::max(mpz_sizeinbase(base.get_num_mpz_t(), 2), mpz_sizeinbase(base.get_den_mpz_t(), 2));
    if (magnitude > kMaxExactBits || bits * magnitude.get_ui() > kMaxExactBits) {
      return std::nullopt;
    }
  }
  // A unit base: only the parity of n matters.
  const unsigned long exponent =
      unit ? static_cast<unsigned long>(mpz_odd_p(magnitude.get_mpz_t()) ? 1 : 2)
           : magnitude.get_ui();
  mpz_class numerator;
  mpz_class denominator;
  mpz_pow_ui(numerator.get_mpz_t(), base.get_num_mpz_t(), exponent);
  mpz_pow_ui(denominator.get_mpz_t(), base.get_den_mpz_t(), exponent);
  mpq_class result(numerator, denominator);
  result.canonicalize();
  if (n < 0) result = 1 / result;
  return result;
}

// The q-th root of a whole number when it is whole.
std::optional<mpz_class> WholeRoot(const mpz_class& x, unsigned long q) {
  mpz_class root;
  if (mpz_root(root.get_mpz_t(), x.get_mpz_t(), q) == 0) return std::nullopt;
  return root;
}

// base^exponent for rationals, following the order of the evaluator's power rule.
std::optional<mpq_class> RationalPower(const mpq_class& base, const mpq_class& exponent) {
  if (sgn(base) == 0) {
    if (sgn(exponent) > 0) return mpq_class(0);
    throw Undecided{};
  }
  if (exponent.get_den() == 1) return WholePower(base, exponent.get_num());
  if (sgn(base) < 0) throw Undecided{};
  // p/q in lowest terms: rational exactly when numerator and denominator are q-th powers.
  if (exponent.get_den() > kMaxRootOrder) return std::nullopt;
  const unsigned long q = exponent.get_den().get_ui();
  const std::optional<mpz_class> numerator = WholeRoot(base.get_num(), q);
  if (!numerator) return std::nullopt;
  const std::optional<mpz_class> denominator = WholeRoot(base.get_den(), q);
  if (!denominator) return std::nullopt;
  return WholePower(mpq_class(*numerator, *denominator), exponent.get_num());
}

class Evaluation {
 public:
  Evaluation(const SideTree& side, const SlotDigits& digits) : side_(side), digits_(digits) {}

  ExactValue Sum(int index) const {
    ExactValue sum{mpq_class(0), {0, 0}};
    for (const int term : side_.sums[static_cast<std::size_t>(index)].terms) {
      const ExactValue value = Term(side_.terms[static_cast<std::size_t>(term)]);
      sum.approximation = Add(sum.approximation, value.approximation);
      sum.rational =
          sum.rational && value.rational ? Fitted(*sum.rational + *value.rational) : std::nullopt;
    }
    return sum;
  }

 private:
  static bool IsZero(const ExactValue& x) { return x.rational && sgn(*x.rational) == 0; }

  ExactValue Term(const SideTree::Term& term) const {
    ExactValue accumulator{mpq_class(0), {0, 0}};
    bool first = true;
    for (const SideTree::Factor& factor : term.factors) {
      const ExactValue value = Factor(factor);
      if (factor.op == '+') {
        accumulator.approximation =
            first ? value.approximation : Add(accumulator.approximation, value.approximation);
        accumulator.rational = accumulator.rational && value.rational
                                   ? Fitted(*accumulator.rational + *value.rational)
                                   : std::nullopt;
      } else if (factor.op == '*') {
        accumulator.approximation = Multiply(accumulator.approximation, value.approximation);
        if (IsZero(accumulator) || IsZero(value)) {
          accumulator.rational = mpq_class(0);
        } else if (accumulator.rational && value.rational) {
          accumulator.rational = Fitted(*accumulator.rational * *value.rational);
        } else {
          accumulator.rational.reset();
        }
      } else if (IsZero(accumulator)) {
        // 0 divided or left alone is 0, whatever the divisor.
        accumulator.approximation = DoubleIsZero(value.approximation, factor.text, digits_)
                                        ? accumulator.approximation
                                        : Divide(accumulator.approximation, value.approximation);
      } else if (DoubleIsZero(value.approximation, factor.text, digits_)) {
        // The evaluator leaves the dividend; exactly so only if the divisor is 0 exactly.
        if (!IsZero(value)) throw Undecided{};
      } else {
        // The evaluator divides; exactly so only if the divisor is not 0 exactly, which a
        // value that rationals do not give may be.
        if (IsZero(value) || !value.rational) throw Undecided{};
        accumulator.approximation = Divide(accumulator.approximation, value.approximation);
        accumulator.rational =
            accumulator.rational ? Fitted(*accumulator.rational / *value.rational) : std::nullopt;
      }
      first = false;
    }
    return accumulator;
  }

  ExactValue Factor(const SideTree::Factor& factor) const {
    ExactValue value = Primary(factor.base);
    if (factor.has_exponent) value = Power(factor, value, Primary(factor.exponent));
    if (factor.negative) {
      value.approximation = Negate(value.approximation);
      if (value.rational) value.rational = -*value.rational;
    }
    return value;
  }

  // The evaluator's rule decides on the doubles of base and exponent: where they are 0 and the
  // exact values are not (or the other way round) and that changes the branch, nothing decides.
  ExactValue Power(const SideTree::Factor& factor, const ExactValue& base,
                   const ExactValue& exponent) const {
    ExactValue result{std::nullopt, ApproximatePower(base.approximation, exponent.approximation)};
    if (IsZero(exponent)) {
      // 1, unless the evaluator sees a nonzero exponent of a zero base.
      if (!DoubleIsZero(exponent.approximation, factor.exponent.text, digits_) &&
          DoubleIsZero(base.approximation, factor.base.text, digits_)) {
        throw Undecided{};
      }
      result.rational = mpq_class(1);
    } else if (IsZero(base) &&
               DoubleIsZero(exponent.approximation, factor.exponent.text, digits_)) {
      // The evaluator sees a zero exponent and gives 1 instead of 0.
      throw Undecided{};
    } else if (base.rational && exponent.rational) {
      result.rational = RationalPower(*base.rational, *exponent.rational);
    }
    return result;
  }

  ExactValue Primary(const SideTree::Primary& primary) const {
    if (primary.is_group) return Sum(primary.index);
    const SideTree::Number& number = side_.numbers[static_cast<std::size_t>(primary.index)];
    return {Fitted(ExactNumber(number, digits_)), ApproximateNumber(number, digits_)};
  }

  const SideTree& side_;
  const SlotDigits& digits_;
};

}  // namespace

BoundedValue Approximate(const SideTree& side, const SlotDigits& digits) {
  return Approximation(side, digits).Sum(side.root);
}

BoundedValue Approximate(const SideTree& side, const SideTree::Primary& primary,
                         const SlotDigits& digits) {
  return Approximation(side, digits).Primary(primary);
}

std::optional<ExactValue> Evaluate(const SideTree& side, const SlotDigits& digits) {
  try {
    return Evaluation(side, digits).Sum(side.root);
  } catch (const Undecided&) {
    return std::nullopt;
  }
}

}  // namespace tsifroslov::exact
