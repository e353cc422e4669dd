// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/bounded_sides.h"

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "rebus/exact/side_evaluation.h"
#include "rebus/powers_of_ten.h"

namespace tsifroslov::compiled {

namespace {

using exact::BoundedValue;

constexpr auto kPowersOfTen = PowersOfTen<double, kMantissaDigits + 1>();
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;

// The letters of a piece, or false where it holds a number whose mantissa is not kept.
bool CollectLetters(const Shape& shape, Primary primary, std::uint32_t& letters);

bool CollectLetters(const Shape& shape, Range term, std::uint32_t& letters) {
  for (int f = 0; f < term.count; ++f) {
    const Factor& factor = At(shape.factors, term.first + f);
    if (!CollectLetters(shape, factor.base, letters)) return false;
    if (factor.has_exponent && !CollectLetters(shape, factor.exponent, letters)) return false;
  }
  return true;
}

bool CollectLetters(const Shape& shape, Primary primary, std::uint32_t& letters) {
  if (primary.is_group) {
    const Range sum = At(shape.sums, primary.index);
    for (int t = 0; t < sum.count; ++t) {
      if (!CollectLetters(shape, shape.TermOf(sum, t), letters)) return false;
    }
    return true;
  }
  const Number& number = At(shape.numbers, primary.index);
  if (!number.fits_mantissa) return false;
  for (const char c : number.text) {
    if (IsLetterByte(c)) letters |= std::uint32_t{1} << LetterOfByte(c);
  }
  return true;
}

// A square root, base^(1/2) exactly, of a base that is certainly positive: the bound that
// exact::ApproximatePower gives through the logarithms, with the logarithm of the base taken at
// its largest magnitude for any double (below 745), the root correctly rounded where the power
// is within a unit. Nothing where it does not apply.
std::optional<BoundedValue> SquareRoot(BoundedValue base, BoundedValue exponent) {
  if (!(exponent.exact() && exponent.value == 0.5 && base.value > 2 * base.bound)) {
    return std::nullopt;
  }
  const double value = std::sqrt(base.value);
  const double base_spread = 2 * base.bound / (base.value - 2 * base.bound);
  if (!(base_spread <= 0.01)) return exact::Unbounded(value);
  const double spread = 0.5 * 1.01 * base_spread;
  constexpr double kLargestLog = 746;
  // The evaluator's logarithm and exponential in extended precision err by a few units of
  // 2^-64 of the exponent's argument, at most 1/2 (kLargestLog + 1) here.
  constexpr double kEvaluation = 0x1p-50 + (0.5 * (kLargestLog + 1) + 1) * 0x1p-58;
  // As WithRelativeBound in the exact verdict's approximation.
  const double relative = 1.01 * spread + kEvaluation;
  const double magnitude = std::fabs(value);
  return exact::Bounded(
      value, 1.1 * magnitude * relative + (magnitude < 0x1p-1000 ? 0x1p-999 : exact::kAbsolute));
}

// exact::Approximate's steps on the compiled shape, the numbers read from their mantissas.
class Approximation {
 public:
  Approximation(const Shape& shape, const std::uint64_t* mantissas)
      : shape_(shape), mantissas_(mantissas) {}

  BoundedValue Term(Range term) const {
    BoundedValue accumulator{0, 0};
    for (int f = 0; f < term.count; ++f) {
      const Factor& factor = At(shape_.factors, term.first + f);
      const BoundedValue value = FactorValue(factor);
      if (factor.op == '+') {
        accumulator = f == 0 ? value : exact::Add(accumulator, value);
      } else if (factor.op == '*') {
        accumulator = exact::Multiply(accumulator, value);
      } else if (value.exact() && value.value == 0) {
        // Division by 0 leaves the dividend.
      } else if (value.certainly_nonzero()) {
        accumulator = exact::Divide(accumulator, value);
      } else if (!(accumulator.exact() && accumulator.value == 0)) {
        // 0 stays 0 whether it is divided or left; anything else depends on the rule.
        return exact::Unbounded(accumulator.value);
      }
    }
    return accumulator;
  }

 private:
  BoundedValue Sum(int sum_index) const {
    const Range sum = At(shape_.sums, sum_index);
    BoundedValue value{0, 0};
    for (int t = 0; t < sum.count; ++t) value = exact::Add(value, Term(shape_.TermOf(sum, t)));
    return value;
  }

  BoundedValue FactorValue(const Factor& factor) const {
    BoundedValue value = PrimaryValue(factor.base);
    if (factor.has_exponent) {
      const BoundedValue exponent = PrimaryValue(factor.exponent);
      const std::optional<BoundedValue> root = SquareRoot(value, exponent);
      value = root ? *root : exact::ApproximatePower(value, exponent);
    }
    return factor.negative ? exact::Negate(value) : value;
  }

  BoundedValue PrimaryValue(Primary primary) const {
    return primary.is_group ? Sum(primary.index) : NumberValue(primary.index);
  }

  // As exact::Approximate reads a number of up to 19 digits.
  BoundedValue NumberValue(int index) const {
    const Number& number = At(shape_.numbers, index);
    const std::uint64_t mantissa = mantissas_[index];
    const bool whole_exact = mantissa <= kExactLimit;
    const auto whole = static_cast<double>(mantissa);
    if (number.fraction_digits == 0) {
      return whole_exact ? BoundedValue{whole, 0} : exact::Bounded(whole, exact::kRelative * whole);
    }
    const double scale = At(kPowersOfTen, number.fraction_digits);
    const double value = whole / scale;
    if (whole_exact && exact::ExactResult(value, std::fma(value, scale, -whole)) &&
        (value != 0 || mantissa == 0)) {
      return {value, 0};
    }
    return exact::Bounded(value, exact::kRelative * value + exact::kAbsolute);
  }

  const Shape& shape_;
  const std::uint64_t* mantissas_;
};

}  // namespace

std::optional<BoundedSides> BoundedSides::Compile(const RebusPlan& plan, std::size_t letter_count) {
  if (plan.strategy != Strategy::kByValues) return std::nullopt;
  BoundedSides bounded;
  bounded.letter_count_ = letter_count;
  for (int s = 0; s < 2; ++s) {
    const SidePlan& side_plan = s == 0 ? plan.left : plan.right;
    Side& side = At(bounded.sides_, s);
    side.first_term = static_cast<int>(bounded.terms_.size());
    if (side_plan.method == Method::kLinear) {
      // The walk does not keep the mantissas of a linear side; its form gives the value.
      side.linear = true;
      side.form = side_plan.linear;
    } else {
      const Range sum = At(plan.shape.sums, side_plan.root);
      for (int t = 0; t < sum.count; ++t) {
        Term term;
        term.range = plan.shape.TermOf(sum, t);
        if (!CollectLetters(plan.shape, term.range, term.letters)) return std::nullopt;
        if (std::popcount(term.letters) <= kTabulatedLetters) {
          term.tabulated = true;
          term.table_size = LayOutDigitPlaces(term.letters, term.index_letters, term.index_places);
        } else {
          bounded.tabulated_ = false;
        }
        side.letters |= term.letters;
        bounded.terms_.push_back(std::move(term));
      }
    }
    side.end_term = static_cast<int>(bounded.terms_.size());
  }
  bounded.ChooseHotTerm();
  bounded.LayOutBlockRanges();
  return bounded;
}

void BoundedSides::ChooseHotTerm() {
  constexpr std::uint32_t kLetterZero = 1;
  std::uint32_t others = 0;
  int hot = -1;
  for (int t = 0; t < static_cast<int>(terms_.size()); ++t) {
    const Term& term = At(terms_, t);
    if (hot < 0 && term.tabulated && (term.letters & kLetterZero) != 0) {
      hot = t;
    } else {
      others |= term.letters;
    }
  }
  for (const Side& side : sides_) {
    if (!side.linear) continue;
    for (std::size_t j = 0; j < kMaxLetters; ++j) {
      if (side.form.weights[j] != 0) others |= std::uint32_t{1} << j;
    }
  }
  if (hot < 0 || (others & kLetterZero) != 0) return;
  hot_side_ = hot < sides_[0].end_term ? 0 : 1;
  const Side& side = At(sides_, hot_side_);
  // The window's margin counts the side's additions; see `OpenWindow`.
  if (side.end_term - side.first_term > kMostWindowTerms) return;
  hot_term_ = hot;
  window_letters_ = others;
}

// Why a hot value outside the window tells the sides apart. Let the hot side have n terms, the
// hot one with the exact value h and the evaluator's double h', the others with the kept values
// c_j and bounds r_j, the other side with the kept value o and bound q: every exact value lies
// within its bound of the kept double, every evaluator's double within twice its bound (it lies
// within the bound of the exact value, as the kept double does). With the target
// T = o - sum c_j (exactly):
// - The exact sides meet only where h = O - sum C_j, so |h - T| <= q + sum r_j.
// - The evaluator adds the terms one after another, 0 plus the first being exact; each of the
//   other n - 1 additions errs by at most u = 2^-53 + 2^-64 of its result plus 2^-1075. Its
//   sides meet only where h' = O' - sum C'_j - E, E the sum of those errors, so
//   |h' - T| <= 2 (q + sum r_j) + D, D the sum of their magnitudes. With
//   Q = |o| + 2 q + sum (|c_j| + 2 r_j), |h'| <= Q + D and every partial sum is at most
//   2 Q + 2 D in magnitude, so D <= (n - 1) (u (2 Q + 2 D) + 2^-1075), which for n up to
//   kMostWindowTerms gives D <= (n - 1) (kRelative Q + kAbsolute).
// Computing T in doubles errs by less than n kRelative Q. So with
// M = 2 (q + sum r_j) + (2 n - 1) (kRelative Q + kAbsolute), computed in doubles and widened by
// kSlack for their roundings (at most n + 6 of 2^-53 each), the sides can meet under either
// verdict only where |v - T| <= 2 b + M, v and b the hot term's kept value and bound: h lies
// within b of v, h' within 2 b. A bound that is infinite or not a number makes the comparison
// false, so it says nothing, as in `SidesApart`'s own comparison.
void BoundedSides::OpenWindow(const std::array<int, kMaxLetters>& digits) {
  if (hot_term_ < 0) return;
  const Side& side = At(sides_, hot_side_);
  const exact::BoundedValue other = Kept(At(sides_, 1 - hot_side_), digits);
  double rest = 0;
  double spread = other.bound;
  double size = std::fabs(other.value) + 2 * other.bound;
  for (int t = side.first_term; t < side.end_term; ++t) {
    if (t == hot_term_) continue;
    const BoundedValue& value = At(terms_, t).value;
    rest += value.value;
    spread += value.bound;
    size += std::fabs(value.value) + 2 * value.bound;
  }
  const auto additions = static_cast<double>(2 * (side.end_term - side.first_term) - 1);
  window_target_ = other.value - rest;
  window_margin_ =
      (2 * spread + additions * (exact::kRelative * size + exact::kAbsolute)) * exact::kSlack;
  window_open_ = true;
}

std::vector<std::uint32_t> BoundedSides::PieceLetters() const {
  std::vector<std::uint32_t> letters;
  for (const Term& term : terms_) letters.push_back(term.letters);
  for (const Side& side : sides_) {
    if (!side.linear) continue;
    for (std::size_t j = 0; j < letter_count_; ++j) {
      if (side.form.weights[j] != 0) letters.push_back(std::uint32_t{1} << j);
    }
  }
  return letters;
}

PartValue BoundedSides::PartOfDifference(const std::vector<bool>& pieces, bool constant,
                                         const RebusPlan& plan, const std::uint64_t* mantissas,
                                         const std::array<int, kMaxLetters>& digits) const {
  PartValue part;
  std::size_t piece = 0;
  for (; piece < terms_.size(); ++piece) {
    if (!pieces[piece]) continue;
    const BoundedValue term = Approximate(terms_[piece], plan, mantissas);
    const bool left = static_cast<int>(piece) < sides_[0].end_term;
    part.value += left ? term.value : -term.value;
    part.bound += term.bound;
    part.size += std::fabs(term.value) + 2 * term.bound;
  }
  for (int s = 0; s < 2; ++s) {
    const Side& side = At(sides_, s);
    if (!side.linear) continue;
    // Exact integers below 2^53.
    const double sign = s == 0 ? 1 : -1;
    double linear = constant ? static_cast<double>(side.form.constant) : 0;
    for (std::size_t j = 0; j < letter_count_; ++j) {
      if (side.form.weights[j] != 0 && pieces[piece++]) {
        linear += static_cast<double>(side.form.weights[j] * digits[j]);
      }
    }
    part.value += sign * linear;
    part.size += std::fabs(linear);
  }
  return part;
}

BoundedValue BoundedSides::Approximate(const Term& term, const RebusPlan& plan,
                                       const std::uint64_t* mantissas) {
  return Approximation(plan.shape, mantissas).Term(term.range);
}

void BoundedSides::Compute(const RebusPlan& plan, Side& side, const std::uint64_t* mantissas,
                           const std::array<int, kMaxLetters>& digits) {
  BoundedValue sum{0, 0};
  for (int t = side.first_term; t < side.end_term; ++t) {
    Term& term = At(terms_, t);
    // Laid out at first use: a run that judges few candidates (a search) need not pay for it.
    if (term.tabulated && term.table.empty()) {
      term.table.assign(term.table_size, {0, std::numeric_limits<double>::quiet_NaN()});
    }
    term.value = TermValue(term, plan, mantissas, digits);
    // As in `Update`.
    sum = t == side.first_term ? term.value : exact::Add(sum, term.value);
    term.sum = sum;
  }
  side.value = sum;
  side.computed = true;
}

}  // namespace tsifroslov::compiled
