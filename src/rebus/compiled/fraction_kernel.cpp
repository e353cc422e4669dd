// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/fraction_kernel.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

#include "rebus/powers_of_ten.h"

namespace tsifroslov::compiled {

namespace {

// Bounds of magnitudes, saturating far below the top of 128 bits so that one more product or
// sum of two saturated bounds still compares as too large.
__extension__ using Bound = unsigned __int128;
constexpr Bound kSaturated = Bound{1} << 126;

Bound Times(Bound x, Bound y) {
  if (x == 0 || y == 0) return 0;
  return x > kSaturated / y ? kSaturated : x * y;
}
Bound Plus(Bound x, Bound y) { return std::min(x + y, kSaturated); }

constexpr Bound kNarrowLimit = static_cast<Bound>(std::numeric_limits<std::int64_t>::max());
constexpr Bound kWideLimit = kSaturated - 1;

// A table of more entries costs more in cache misses than it saves.
constexpr Bound kMaxTableEntries = 1 << 14;

constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, 19>();

}  // namespace

class FractionKernel::Compiler {
 public:
  Compiler(const RebusPlan& plan, FractionKernel& kernel) : plan_(plan), kernel_(kernel) {}

  bool AddSide(const SidePlan& side, bool right) {
    if (side.method == Method::kLinear) {
      constant_bound_ = Plus(constant_bound_, static_cast<Bound>(std::llabs(side.linear.constant)));
      kernel_.constant_ += right ? -side.linear.constant : side.linear.constant;
      for (std::size_t j = 0; j < kMaxLetters; ++j) {
        const std::int64_t weight = side.linear.weights[j];
        if (weight == 0) continue;
        (j == 0 ? lowest_weights_ : rest_weights_)
            .push_back({{static_cast<int>(j), right ? -weight : weight},
                        Times(static_cast<Bound>(std::llabs(weight)), 9)});
      }
      return true;
    }
    const Range sum = At(shape().sums, side.root);
    for (int t = 0; t < sum.count; ++t) {
      if (!AddTerm(shape().TermOf(sum, t), right)) return false;
    }
    return true;
  }

  // Lays the terms out, the rest first, and bounds every value on the way in the order in which
  // it is computed; false when one might not fit 128 bits.
  bool Finish() {
    // The rest's levels: the terms that the walk changes least often first, so that a change
    // recomputes as few as it can. A term without letters never changes.
    std::stable_sort(terms_.begin(), terms_.end(), [](const PendingTerm& x, const PendingTerm& y) {
      return LowestLetter(x.letters) > LowestLetter(y.letters);
    });
    Bound numerator = 0;
    Bound denominator = 1;
    Bound whole = constant_bound_;
    kernel_.rest_ = Emit(false, numerator, denominator, whole);
    kernel_.levels_.resize(static_cast<std::size_t>(kernel_.rest_.end_term));
    kernel_.rest_letters_ = kKeptOnce;
    for (int t = kernel_.rest_.first_term; t < kernel_.rest_.end_term; ++t) {
      Term& term = At(kernel_.terms_, t);
      term.letters |= kKeptOnce;
      kernel_.rest_letters_ |= term.letters;
    }
    for (const PendingWeight& weight : rest_weights_) {
      kernel_.rest_letters_ |= std::uint32_t{1} << weight.weight.letter;
    }
    numerator = Carry(Plus(numerator, Carry(Times(whole, denominator))));
    whole = 0;
    kernel_.lowest_ = Emit(true, numerator, denominator, whole);
    Carry(Plus(numerator, Carry(Times(whole, denominator))));
    if (biggest_ > kWideLimit) return false;
    kernel_.wide_ = biggest_ > kNarrowLimit;
    ChooseLowestForm();
    return true;
  }

 private:
  void ChooseLowestForm() {
    const Part& part = kernel_.lowest_;
    if (kernel_.wide_) return;
    if (part.end_weight != part.first_weight || part.end_term != part.first_term + 1) return;
    const Term& term = At(kernel_.terms_, part.first_term);
    const int atoms = term.end_atom - term.first_atom;
    if (term.denominator != 1 || atoms > 2) return;
    const Atom& top = At(kernel_.atoms_, term.first_atom);
    if (top.divides) return;
    kernel_.lowest_negative_ = term.negative;
    kernel_.lowest_atoms_[0] = top;
    if (atoms == 1) {
      kernel_.lowest_form_ = top.power ? Form::kPower : Form::kNumber;
      return;
    }
    const Atom& bottom = At(kernel_.atoms_, term.first_atom + 1);
    if (!bottom.divides || bottom.scale != 1) return;
    kernel_.lowest_atoms_[1] = bottom;
    kernel_.lowest_form_ = top.power
                               ? (bottom.power ? Form::kPowerOverPower : Form::kPowerOverNumber)
                               : (bottom.power ? Form::kNumberOverPower : Form::kNumberOverNumber);
  }

  static int LowestLetter(std::uint32_t letters) {
    return letters == 0 ? static_cast<int>(kMaxLetters) : std::countr_zero(letters);
  }

  struct PendingTerm {
    Term term;
    std::vector<Atom> atoms;
    std::uint32_t letters = 0;
    Bound top = 1;     // of the magnitude of its numerator
    Bound bottom = 1;  // of its denominator
  };
  struct PendingWeight {
    Weight weight;
    Bound bound = 0;  // of weight times a digit
  };

  const Shape& shape() const { return plan_.shape; }

  Bound Carry(Bound value) {
    biggest_ = std::max(biggest_, value);
    return value;
  }

  // The terms and weights with letter 0 or those without it, appended to the kernel; the bounds
  // carried from one to the next in the order of `Add`: the terms, then the weights.
  Part Emit(bool lowest, Bound& numerator, Bound& denominator, Bound& whole) {
    Part part;
    part.first_term = static_cast<int>(kernel_.terms_.size());
    for (const PendingTerm& pending : terms_) {
      if (((pending.letters & 1) != 0) != lowest) continue;
      Term term = pending.term;
      term.letters = pending.letters;
      term.first_atom = static_cast<int>(kernel_.atoms_.size());
      kernel_.atoms_.insert(kernel_.atoms_.end(), pending.atoms.begin(), pending.atoms.end());
      term.end_atom = static_cast<int>(kernel_.atoms_.size());
      kernel_.terms_.push_back(term);
      if (term.fractional) {
        // numerator * bottom + top * denominator, then denominator * bottom.
        numerator = Carry(
            Plus(Carry(Times(numerator, pending.bottom)), Carry(Times(pending.top, denominator))));
        denominator = Carry(Times(denominator, pending.bottom));
      } else {
        whole = Carry(Plus(whole, pending.top));
      }
    }
    part.end_term = static_cast<int>(kernel_.terms_.size());
    part.first_weight = static_cast<int>(kernel_.weights_.size());
    for (const PendingWeight& weight : lowest ? lowest_weights_ : rest_weights_) {
      kernel_.weights_.push_back(weight.weight);
      whole = Carry(Plus(whole, weight.bound));
    }
    part.end_weight = static_cast<int>(kernel_.weights_.size());
    return part;
  }

  // The largest mantissa of a number that the walk keeps; nothing when it keeps none.
  std::optional<Bound> LargestMantissa(Primary primary, std::uint32_t& letters) const {
    if (primary.is_group) return std::nullopt;
    const Number& number = At(shape().numbers, primary.index);
    if (!number.fits_mantissa || number.fraction_digits >= 19) return std::nullopt;
    Bound largest = 0;
    for (const char c : number.text) {
      if (c == ',') continue;
      if (IsLetterByte(c)) letters |= std::uint32_t{1} << LetterOfByte(c);
      largest = largest * 10 + static_cast<Bound>(IsLetterByte(c) ? 9 : c - '0');
    }
    if (largest > kNarrowLimit) return std::nullopt;
    return largest;
  }

  // Adds the members of a group that is a signed sum of whole numbers (groups of such
  // included), each with `sign` times its own; the largest magnitude of its value, nothing for
  // any other group.
  std::optional<Bound> AddMembers(int sum_index, std::int64_t sign, Group& group,
                                  std::uint32_t& letters) const {
    // An exact-integer sum has whole numbers of at most 15 digits, a plain first factor in each
    // term and no powers; its value stays below 2^53.
    if (!At(plan_.integer_sums, sum_index)) return std::nullopt;
    const Range sum = At(shape().sums, sum_index);
    if (sum.count == 0) return std::nullopt;
    Bound largest = 0;
    for (int t = 0; t < sum.count; ++t) {
      const Range term = shape().TermOf(sum, t);
      if (term.count != 1) return std::nullopt;
      const Factor& factor = At(shape().factors, term.first);
      if (factor.op != '+' || factor.has_exponent) return std::nullopt;
      const std::int64_t member_sign = factor.negative ? -sign : sign;
      std::optional<Bound> bound;
      if (factor.base.is_group) {
        bound = AddMembers(factor.base.index, member_sign, group, letters);
      } else if (At(shape().numbers, factor.base.index).fraction_digits == 0) {
        bound = LargestMantissa(factor.base, letters);
        group.members.emplace_back(factor.base.index, member_sign);
      }
      if (!bound) return std::nullopt;
      largest = Plus(largest, *bound);
    }
    if (largest > kNarrowLimit) return std::nullopt;
    return largest;
  }

  bool AddTerm(Range term, bool right) {
    if (term.count == 0) return false;
    PendingTerm pending;
    pending.term.negative = right;
    for (int f = 0; f < term.count; ++f) {
      const Factor& factor = At(shape().factors, term.first + f);
      // A term whose first factor is not the plain first one starts from the accumulator's 0.
      if ((factor.op == '+') != (f == 0)) return false;
      Atom atom;
      atom.divides = factor.op == '/';
      pending.term.negative = pending.term.negative != factor.negative;
      if (factor.base.is_group) {
        // A group's value may be negative or 0; only its magnitude is bounded. It is read from
        // a slot after the numbers' mantissas.
        if (factor.has_exponent) return false;
        Group group;
        group.sum = factor.base.index;
        group.slot = static_cast<int>(shape().numbers.size() + kernel_.groups_.size());
        const std::optional<Bound> largest = AddMembers(group.sum, 1, group, pending.letters);
        if (!largest) return false;
        atom.number = group.slot;
        kernel_.groups_.push_back(std::move(group));
        if (!AddAtom(atom, *largest, 1, pending)) return false;
        continue;
      }
      const std::optional<Bound> base = LargestMantissa(factor.base, pending.letters);
      if (!base) return false;
      const Number& number = At(shape().numbers, factor.base.index);
      atom.number = factor.base.index;
      Bound value = *base;
      if (factor.has_exponent) {
        const std::optional<Bound> exponent = LargestMantissa(factor.exponent, pending.letters);
        if (!exponent || number.fraction_digits != 0 ||
            At(shape().numbers, factor.exponent.index).fraction_digits != 0) {
          return false;
        }
        atom.power = true;
        atom.exponent = factor.exponent.index;
        atom.stride = static_cast<int>(*exponent) + 1;
        atom.table = static_cast<int>(kernel_.tables_.size());
        const std::optional<Bound> largest = AddTable(*base, *exponent);
        if (!largest) return false;
        value = *largest;
      }
      const std::int64_t scale = atom.power ? 1 : At(kPowersOfTen, number.fraction_digits);
      if (!AddAtom(atom, value, scale, pending)) return false;
    }
    pending.term.fractional = pending.term.fractional || pending.term.denominator != 1;
    terms_.push_back(std::move(pending));
    return true;
  }

  // Appends a piece of the term whose value is at most `value` in magnitude; false when the
  // term might not fit 64 bits.
  static bool AddAtom(Atom atom, Bound value, std::int64_t scale, PendingTerm& pending) {
    // A value of 0 counts as 1 where it divides (the dividend is left) and where it
    // multiplies (a bound of a product that may be larger).
    value = std::max<Bound>(value, 1);
    if (atom.divides) {
      atom.scale = scale;
      pending.top = Times(pending.top, static_cast<Bound>(scale));
      pending.bottom = Times(pending.bottom, value);
      pending.term.fractional = true;
    } else {
      pending.top = Times(pending.top, value);
      pending.bottom = Times(pending.bottom, static_cast<Bound>(scale));
      pending.term.denominator *= scale;
    }
    // Within a term everything is 64 bits.
    if (pending.top > kNarrowLimit || pending.bottom > kNarrowLimit) return false;
    pending.atoms.push_back(atom);
    return true;
  }

  // Appends base^exponent for every base and exponent up to the largest ones, base-major;
  // nothing when the table would be too large or a power would not fit.
  std::optional<Bound> AddTable(Bound bases, Bound exponents) {
    if (Times(bases + 1, exponents + 1) > kMaxTableEntries) return std::nullopt;
    Bound largest = 0;
    for (Bound b = 0; b <= bases; ++b) {
      Bound power = 1;  // x^0 is 1, 0^0 too
      for (Bound e = 0; e <= exponents; ++e) {
        if (e > 0) power = Times(power, b);
        if (power > kNarrowLimit) return std::nullopt;
        largest = std::max(largest, power);
        kernel_.tables_.push_back(static_cast<std::int64_t>(power));
      }
    }
    return largest;
  }

  const RebusPlan& plan_;
  FractionKernel& kernel_;
  std::vector<PendingTerm> terms_;
  std::vector<PendingWeight> lowest_weights_;
  std::vector<PendingWeight> rest_weights_;
  Bound constant_bound_ = 0;
  Bound biggest_ = 0;  // of every product and sum on the way
};

bool FractionKernel::AnyDiffer(const std::uint64_t* mantissas,
                               const std::array<int, kMaxLetters>& digits) const {
  return wide_ ? Difference<Wide>(mantissas, digits) != 0
               : Difference<std::int64_t>(mantissas, digits) != 0;
}

void FractionKernel::KeepRest(const std::uint64_t* mantissas,
                              const std::array<int, kMaxLetters>& digits, std::uint32_t changed) {
  wide_ ? KeepRestIn<Wide>(mantissas, digits, changed)
        : KeepRestIn<std::int64_t>(mantissas, digits, changed);
}

template <typename Integer>
void FractionKernel::KeepRestIn(const std::uint64_t* mantissas,
                                const std::array<int, kMaxLetters>& digits, std::uint32_t changed) {
  // The levels before the first term with a changed letter are those of the current digits.
  const Term* terms = terms_.data();
  int t = rest_.first_term;
  while (t < rest_.end_term && (terms[t].letters & changed) == 0) ++t;
  Integer numerator = 0;
  Integer denominator = 1;
  Integer whole = constant_;
  Level* levels = levels_.data();
  if (t > rest_.first_term) {
    const Level& before = levels[t - 1];
    numerator = static_cast<Integer>(before.numerator);
    denominator = static_cast<Integer>(before.denominator);
    whole = static_cast<Integer>(before.whole);
  }
  for (; t < rest_.end_term; ++t) {
    AddTerm(terms[t], mantissas, numerator, denominator, whole);
    levels[t] = {numerator, denominator, whole};
  }
  AddWeights(rest_, digits, whole);
  numerator += whole * denominator;
  if constexpr (sizeof(Integer) == sizeof(std::int64_t)) {
    rest_numerator_narrow_ = numerator;
    rest_denominator_narrow_ = denominator;
  } else {
    rest_numerator_ = numerator;
    rest_denominator_ = denominator;
  }
}

std::vector<std::uint32_t> FractionKernel::PieceLetters() const {
  std::vector<std::uint32_t> letters;
  for (const Term& term : terms_) letters.push_back(term.letters & ~kKeptOnce);
  for (const Weight& weight : weights_) letters.push_back(std::uint32_t{1} << weight.letter);
  return letters;
}

FractionKernel::Fraction FractionKernel::PartOfDifference(
    const std::vector<bool>& pieces, bool constant, const std::uint64_t* mantissas,
    const std::array<int, kMaxLetters>& digits) const {
  // In the order of the whole sum (the rest, then the lowest part), each step leaving out the
  // pieces outside the part.
  const std::size_t first_weight = terms_.size();
  Wide numerator = 0;
  Wide denominator = 1;
  Wide whole = constant ? constant_ : 0;
  for (const Part* part : {&rest_, &lowest_}) {
    for (int t = part->first_term; t < part->end_term; ++t) {
      if (pieces[static_cast<std::size_t>(t)]) {
        AddTerm(At(terms_, t), mantissas, numerator, denominator, whole);
      }
    }
    for (int w = part->first_weight; w < part->end_weight; ++w) {
      if (pieces[first_weight + static_cast<std::size_t>(w)]) {
        const Weight& weight = At(weights_, w);
        whole += static_cast<Wide>(weight.weight * At(digits, weight.letter));
      }
    }
    numerator += whole * denominator;
    whole = 0;
  }
  return {numerator, denominator};
}

std::string FractionKernel::StaleLevels(const std::uint64_t* mantissas,
                                        const std::array<int, kMaxLetters>& digits,
                                        std::uint32_t changed) const {
  FractionKernel fresh = *this;
  fresh.KeepRest(mantissas, digits, ~std::uint32_t{0});
  // A level is brought up to date where it or a term before it holds a changed letter.
  std::uint32_t letters = 0;
  for (int t = rest_.first_term; t < rest_.end_term; ++t) {
    letters |= At(terms_, t).letters;
    if ((letters & changed) != 0) break;
    const Level& kept = At(levels_, t);
    const Level& current = At(fresh.levels_, t);
    if (kept.numerator != current.numerator || kept.denominator != current.denominator ||
        kept.whole != current.whole) {
      return "the unchecked fractions keep a stale level after the terms without letter 0 up to " +
             std::to_string(t);
    }
  }
  if ((changed & rest_letters_) == 0 &&
      (fresh.rest_numerator_ != rest_numerator_ || fresh.rest_denominator_ != rest_denominator_ ||
       fresh.rest_numerator_narrow_ != rest_numerator_narrow_ ||
       fresh.rest_denominator_narrow_ != rest_denominator_narrow_)) {
    return "the unchecked fractions keep a stale sum of the terms without letter 0";
  }
  return {};
}

std::optional<FractionKernel> FractionKernel::Compile(const RebusPlan& plan) {
  if (plan.strategy != Strategy::kByValues) return std::nullopt;
  FractionKernel kernel;
  Compiler compiler(plan, kernel);
  if (!compiler.AddSide(plan.left, false) || !compiler.AddSide(plan.right, true) ||
      !compiler.Finish()) {
    return std::nullopt;
  }
  return kernel;
}

}  // namespace tsifroslov::compiled
