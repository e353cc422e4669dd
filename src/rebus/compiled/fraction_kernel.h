// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rebus/compiled/rebus_plan.h"

namespace tsifroslov::compiled {

// Left minus right exactly, with no check on any operation, for the rebuses where none is needed:
// every term a product and quotient of numbers, of whole powers of whole numbers and of groups
// that are signed sums of whole numbers (a linear side as its form), and every value met on the
// way, at its largest over all digits, within the integers it is computed in (64 bits, else 128).
// The values are those of the fraction pre-check, so the verdict is the same: a zero divisor
// leaves the dividend (a group whose value is 0, or -0 under a minus sign, too), x^0 is 1, and
// the exponents, being numbers, are never negative. Sides that are not equal make the candidate
// fail; equal sides are left to the checked path, which decides every candidate that holds.
//
// The terms are cleared of their denominators once per candidate: with every denominator other
// than 0 (a group that divides may be negative), left minus right is N / D, N the sum of each
// term's numerator times the other terms' denominators, so the sides are equal exactly when N is
// 0. The terms without letter 0, which the walk changes least often, are kept in levels: ordered
// so that those whose lowest letter is highest come first, with the running sums after each, so
// that a change recomputes only from the first term that holds a changed letter on; each
// candidate adds only the terms with letter 0. Whole powers are read from a table of every base
// and exponent the digits allow; a group's value is read as a mantissa that the walk keeps up to
// date with the numbers' (see `Groups`).
class FractionKernel {
 public:
  // Nothing where the plan's rebus has another piece, or a value that might not fit.
  static std::optional<FractionKernel> Compile(const RebusPlan& plan);

  // A group that the kernel reads as the mantissa in `slot` (the plan's numbers come first):
  // the sum of its numbers' mantissas, each times its sign, wrapped to 64 bits like the
  // mantissas, the caller keeping it up to date as it keeps theirs.
  struct Group {
    int slot = 0;
    int sum = 0;                                        // in the shape
    std::vector<std::pair<int, std::int64_t>> members;  // number, sign
  };
  const std::vector<Group>& Groups() const { return groups_; }

  // Whether the candidate's exact sides are unequal. `mantissas` are the plan's tracked
  // mantissas followed by the groups' (see `Groups`); `changed` has bit j set when letter j may
  // have changed since the last call (all bits on the first call).
  bool SidesDiffer(const std::uint64_t* mantissas, const std::array<int, kMaxLetters>& digits,
                   std::uint32_t changed) {
    if ((changed & rest_letters_) != 0) KeepRest(mantissas, digits, changed);
    // The lowest part is most often one term of one or two pieces: its own code, no loops.
    switch (lowest_form_) {
      case Form::kNumber:
        return Single<false, 0>(mantissas) != 0;
      case Form::kPower:
        return Single<true, 0>(mantissas) != 0;
      case Form::kNumberOverNumber:
        return Single<false, 1>(mantissas) != 0;
      case Form::kNumberOverPower:
        return Single<false, 2>(mantissas) != 0;
      case Form::kPowerOverNumber:
        return Single<true, 1>(mantissas) != 0;
      case Form::kPowerOverPower:
        return Single<true, 2>(mantissas) != 0;
      case Form::kOther:
        break;
    }
    return AnyDiffer(mantissas, digits);
  }

  // Empty where every group's mantissa is the value of its members and `group_value(sum)`
  // of its sum, and the kept levels of the terms without letter 0 are those of the current
  // digits, each unless `changed` (as for `SidesDiffer`) says it will be brought up to date; else
  // what is not. For the invariants.
  template <typename GroupValue>
  std::string Stale(const std::uint64_t* mantissas, const std::array<int, kMaxLetters>& digits,
                    std::uint32_t changed, const GroupValue& group_value) const {
    for (const Group& group : groups_) {
      std::uint64_t members = 0;
      for (const auto& [number, sign] : group.members) {
        members += static_cast<std::uint64_t>(sign) * mantissas[number];
      }
      const auto kept = static_cast<std::int64_t>(mantissas[group.slot]);
      const std::optional<std::int64_t> value = group_value(group.sum);
      if (members != mantissas[group.slot] || !value || *value != kept) {
        return "the unchecked fractions read group " + std::to_string(group.sum) + " as " +
               std::to_string(kept);
      }
    }
    return StaleLevels(mantissas, digits, changed);
  }

  // Whether the sums are carried in 128 bits; for tests.
  bool SumsAreWide() const { return wide_; }

  __extension__ using Wide = __int128;
  // numerator / denominator exactly, the denominator other than 0.
  struct Fraction {
    Wide numerator = 0;
    Wide denominator = 1;
  };
  // The letters of each term and each linear weight of left minus right, for a search that
  // splits it between sets of letters; a term without letters holds none (it counts with the
  // constant).
  std::vector<std::uint32_t> PieceLetters() const;
  // The sum of the pieces (in the order of `PieceLetters`) that `pieces` takes, and of the
  // constant where `constant`, at the digits given. Exact in 128 bits: each value on the way is
  // at most the value at the same step of the whole sum, which `Compile` bounded.
  Fraction PartOfDifference(const std::vector<bool>& pieces, bool constant,
                            const std::uint64_t* mantissas,
                            const std::array<int, kMaxLetters>& digits) const;

 private:
  struct Atom {
    bool power = false;      // a whole power read from `tables_`, else a number or a group
    bool divides = false;    // it divides the term, else it multiplies it
    int number = 0;          // the number, a group's slot, or the power's base
    int exponent = 0;        // a power: the exponent's number
    int table = 0;           // a power: where its table starts
    int stride = 1;          // a power: exponents per base in its table
    std::int64_t scale = 1;  // a number that divides: 10^(fraction digits)
  };
  struct Term {
    int first_atom = 0;
    int end_atom = 0;
    bool negative = false;         // in left minus right
    bool fractional = false;       // its denominator may be other than 1
    std::int64_t denominator = 1;  // 10^(fraction digits) of the numbers that multiply it
    // Bit j: letter j is in one of its pieces; for the rest's terms also kKeptOnce.
    std::uint32_t letters = 0;
  };
  struct Weight {
    int letter = 0;
    std::int64_t weight = 0;
  };
  // A list of terms and linear weights, summed as N / D plus a whole part.
  struct Part {
    int first_term = 0;
    int end_term = 0;
    int first_weight = 0;
    int end_weight = 0;
  };
  // The rest's running sums after one of its terms, in the width of the sums.
  struct Level {
    Wide numerator = 0;
    Wide denominator = 1;
    Wide whole = 0;
  };
  // The lowest part as one term in 64-bit sums: a whole number, group or power, over nothing,
  // a number or group, or a power.
  enum class Form : std::uint8_t {
    kOther,
    kNumber,
    kPower,
    kNumberOverNumber,
    kNumberOverPower,
    kPowerOverNumber,
    kPowerOverPower,
  };
  // Set only in the first call's `changed`, in `rest_letters_` and in every rest term's
  // letters: the first call keeps every level, a rest without letters included.
  static constexpr std::uint32_t kKeptOnce = std::uint32_t{1} << 31;
  class Compiler;

  // The value of a number, a group or a whole power.
  [[gnu::always_inline]] std::int64_t Value(const Atom& atom, bool power,
                                            const std::uint64_t* mantissas) const {
    const std::uint64_t base = mantissas[atom.number];
    return power
               ? tables_[static_cast<std::uint64_t>(atom.table) +
                         base * static_cast<std::uint64_t>(atom.stride) + mantissas[atom.exponent]]
               : static_cast<std::int64_t>(base);
  }
  // `Difference` for a lowest part of one term in 64 bits: the top piece, a power or not, over
  // nothing (0), a number or group (1) or a power (2).
  template <bool kTopPower, int kBottom>
  std::int64_t Single(const std::uint64_t* mantissas) const {
    const std::int64_t top = Value(lowest_atoms_[0], kTopPower, mantissas);
    const std::int64_t signed_top = lowest_negative_ ? -top : top;
    const std::int64_t numerator = rest_numerator_narrow_;
    const std::int64_t denominator = rest_denominator_narrow_;
    if constexpr (kBottom == 0) {
      return numerator + signed_top * denominator;
    } else {
      const std::int64_t bottom = Value(lowest_atoms_[1], kBottom == 2, mantissas);
      // A zero divisor leaves the dividend.
      return numerator * (bottom == 0 ? 1 : bottom) + signed_top * denominator;
    }
  }

  // Adds one term to numerator / denominator, or to `whole` where it is whole.
  template <typename Integer>
  void AddTerm(const Term& term, const std::uint64_t* mantissas, Integer& numerator,
               Integer& denominator, Integer& whole) const;
  template <typename Integer>
  void AddWeights(const Part& part, const std::array<int, kMaxLetters>& digits,
                  Integer& whole) const {
    for (int w = part.first_weight; w < part.end_weight; ++w) {
      const Weight& weight = weights_[static_cast<std::size_t>(w)];
      whole +=
          static_cast<Integer>(weight.weight * digits[static_cast<std::size_t>(weight.letter)]);
    }
  }
  // Sums the part's terms and then its weights into numerator / denominator and `whole`.
  template <typename Integer>
  void Add(const Part& part, const std::uint64_t* mantissas,
           const std::array<int, kMaxLetters>& digits, Integer& numerator, Integer& denominator,
           Integer& whole) const {
    const Term* terms = terms_.data();
    for (int t = part.first_term; t < part.end_term; ++t) {
      AddTerm(terms[t], mantissas, numerator, denominator, whole);
    }
    AddWeights(part, digits, whole);
  }
  // `SidesDiffer` for any lowest part, in either width.
  [[gnu::noinline]] bool AnyDiffer(const std::uint64_t* mantissas,
                                   const std::array<int, kMaxLetters>& digits) const;
  // Brings the rest's levels up to date from the first term that holds a changed letter on, and
  // the rest's sum with them.
  [[gnu::noinline]] void KeepRest(const std::uint64_t* mantissas,
                                  const std::array<int, kMaxLetters>& digits,
                                  std::uint32_t changed);
  template <typename Integer>
  void KeepRestIn(const std::uint64_t* mantissas, const std::array<int, kMaxLetters>& digits,
                  std::uint32_t changed);
  std::string StaleLevels(const std::uint64_t* mantissas,
                          const std::array<int, kMaxLetters>& digits, std::uint32_t changed) const;
  // Left minus right times a denominator other than 0.
  template <typename Integer>
  Integer Difference(const std::uint64_t* mantissas,
                     const std::array<int, kMaxLetters>& digits) const {
    auto numerator = static_cast<Integer>(RestNumerator<Integer>());
    auto denominator = static_cast<Integer>(RestDenominator<Integer>());
    Integer whole = 0;
    Add(lowest_, mantissas, digits, numerator, denominator, whole);
    return numerator + whole * denominator;
  }

  std::vector<Atom> atoms_;
  std::vector<Term> terms_;
  std::vector<std::int64_t> tables_;
  std::vector<Weight> weights_;  // of the linear sides, in left minus right
  std::vector<Group> groups_;
  // The terms and weights without letter 0, and those with it, which change with every step of
  // the walk; the constant of the linear sides counts in the first. The rest's terms are in the
  // order of their lowest letters, highest first, and its weights are summed after them.
  Part rest_;
  Part lowest_;
  std::int64_t constant_ = 0;
  // Bit j: letter j is in the rest; and kKeptOnce.
  std::uint32_t rest_letters_ = kKeptOnce;
  bool wide_ = false;
  Form lowest_form_ = Form::kOther;
  bool lowest_negative_ = false;
  std::array<Atom, 2> lowest_atoms_{};  // of a lowest part of one term
  // By rest term: the running sums after it at the digits when it was last kept.
  std::vector<Level> levels_;
  // The rest's N + whole * D and D at the letters' digits when it was last kept, in the width
  // of the sums (64-bit registers load the narrow ones directly).
  Wide rest_numerator_ = 0;
  Wide rest_denominator_ = 1;
  std::int64_t rest_numerator_narrow_ = 0;
  std::int64_t rest_denominator_narrow_ = 1;

  template <typename Integer>
  Integer RestNumerator() const {
    if constexpr (sizeof(Integer) == sizeof(std::int64_t)) {
      return rest_numerator_narrow_;
    } else {
      return rest_numerator_;
    }
  }
  template <typename Integer>
  Integer RestDenominator() const {
    if constexpr (sizeof(Integer) == sizeof(std::int64_t)) {
      return rest_denominator_narrow_;
    } else {
      return rest_denominator_;
    }
  }
};

template <typename Integer>
[[gnu::always_inline]] inline void FractionKernel::AddTerm(const Term& term,
                                                           const std::uint64_t* mantissas,
                                                           Integer& numerator, Integer& denominator,
                                                           Integer& whole) const {
  // Every product below stays within its type: `Compile` bounded each at its largest.
  const Atom* atoms = atoms_.data();
  std::int64_t top = 1;
  std::int64_t bottom = term.denominator;
  for (int a = term.first_atom; a < term.end_atom; ++a) {
    const Atom& atom = atoms[a];
    const std::int64_t value = Value(atom, atom.power, mantissas);
    if (!atom.divides) {
      top *= value;
    } else if (value != 0) {
      // A zero divisor leaves the dividend.
      top *= atom.scale;
      bottom *= value;
    }
  }
  if (term.negative) top = -top;
  if (!term.fractional) {
    whole += top;
  } else {
    numerator = numerator * bottom + static_cast<Integer>(top) * denominator;
    denominator *= bottom;
  }
}

}  // namespace tsifroslov::compiled
