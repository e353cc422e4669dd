// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rebus/compiled/rebus_plan.h"

namespace tsifroslov::compiled {

// Left minus right exactly, with no check on any operation, for the rebuses where none is needed:
// every term a product and quotient of numbers and of whole powers of whole numbers (a linear
// side as its form), and every value met on the way, at its largest over all digits, within the
// integers it is computed in (64 bits, else 128). The values are those of the fraction
// pre-check, so the verdict is the same: a zero divisor leaves the dividend, x^0 is 1, and the
// exponents, being numbers, are never negative. Sides that are not equal make the candidate
// fail; equal sides are left to the checked path, which decides every candidate that holds.
//
// The terms are cleared of their denominators once per candidate: with every denominator
// positive, left minus right is N / D, N the sum of each term's numerator times the other
// terms' denominators, so the sides are equal exactly when N is 0. The terms without letter 0,
// which the walk changes least often, are summed once and kept until one of their letters
// changes; each candidate adds only the terms with it. Whole powers are read from a table of
// every base and exponent the digits allow.
class FractionKernel {
 public:
  // Nothing where the plan's rebus has another piece, or a value that might not fit.
  static std::optional<FractionKernel> Compile(const RebusPlan& plan);

  // Whether the candidate's exact sides are unequal. `mantissas` are the plan's tracked
  // mantissas; `changed` has bit j set when letter j may have changed since the last call (all
  // bits on the first call).
  bool SidesDiffer(const std::uint64_t* mantissas, const std::array<int, kMaxLetters>& digits,
                   std::uint32_t changed) {
    if ((changed & rest_letters_) != 0) KeepRest(mantissas, digits);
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

  // Whether the kept sum of the terms without letter 0 is that of the current digits, unless
  // `changed` (as for `SidesDiffer`) says it will be brought up to date; for the invariants.
  bool KeptRestIsCurrent(const std::uint64_t* mantissas, const std::array<int, kMaxLetters>& digits,
                         std::uint32_t changed) const;

  // Whether the sums are carried in 128 bits; for tests.
  bool SumsAreWide() const { return wide_; }

 private:
  __extension__ using Wide = __int128;

  struct Atom {
    bool power = false;      // a whole power read from `tables_`, else a number
    bool divides = false;    // it divides the term, else it multiplies it
    int number = 0;          // the number, or the power's base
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
  // The lowest part as one term in 64-bit sums: a whole number or power, over nothing, a number
  // or a power.
  enum class Form : std::uint8_t {
    kOther,
    kNumber,
    kPower,
    kNumberOverNumber,
    kNumberOverPower,
    kPowerOverNumber,
    kPowerOverPower,
  };
  class Compiler;

  // The value of a number or a whole power.
  [[gnu::always_inline]] std::int64_t Value(const Atom& atom, bool power,
                                            const std::uint64_t* mantissas) const {
    const std::uint64_t base = mantissas[atom.number];
    return power
               ? tables_[static_cast<std::uint64_t>(atom.table) +
                         base * static_cast<std::uint64_t>(atom.stride) + mantissas[atom.exponent]]
               : static_cast<std::int64_t>(base);
  }
  // `Difference` for a lowest part of one term in 64 bits: the top piece, a power or not, over
  // nothing (0), a number (1) or a power (2).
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

  // Sums the part's terms into numerator / denominator and its whole terms into `whole`.
  template <typename Integer>
  void Add(const Part& part, const std::uint64_t* mantissas,
           const std::array<int, kMaxLetters>& digits, Integer& numerator, Integer& denominator,
           Integer& whole) const;
  // `SidesDiffer` for any lowest part, in either width.
  [[gnu::noinline]] bool AnyDiffer(const std::uint64_t* mantissas,
                                   const std::array<int, kMaxLetters>& digits) const;
  // The part without the walk's lowest letter, kept until one of its letters changes.
  [[gnu::noinline]] void KeepRest(const std::uint64_t* mantissas,
                                  const std::array<int, kMaxLetters>& digits);
  // Left minus right times a positive denominator.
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
  // The terms and weights without letter 0, and those with it, which change with every step of
  // the walk; the constant of the linear sides counts in the first.
  Part rest_;
  Part lowest_;
  std::int64_t constant_ = 0;
  // Bit j: letter j is in the rest. The bit above the letters is set only in the first call's
  // `changed`, so that a rest without letters is kept once.
  std::uint32_t rest_letters_ = ~std::uint32_t{0};
  bool wide_ = false;
  Form lowest_form_ = Form::kOther;
  bool lowest_negative_ = false;
  std::array<Atom, 2> lowest_atoms_{};  // of a lowest part of one term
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
[[gnu::always_inline]] inline void FractionKernel::Add(const Part& part,
                                                       const std::uint64_t* mantissas,
                                                       const std::array<int, kMaxLetters>& digits,
                                                       Integer& numerator, Integer& denominator,
                                                       Integer& whole) const {
  // Every product below stays within its type: `Compile` bounded each at its largest.
  for (int w = part.first_weight; w < part.end_weight; ++w) {
    const Weight& weight = weights_[static_cast<std::size_t>(w)];
    whole += static_cast<Integer>(weight.weight * digits[static_cast<std::size_t>(weight.letter)]);
  }
  const Atom* atoms = atoms_.data();
  const std::int64_t* tables = tables_.data();
  for (int t = part.first_term; t < part.end_term; ++t) {
    const Term& term = terms_[static_cast<std::size_t>(t)];
    std::int64_t top = 1;
    std::int64_t bottom = term.denominator;
    for (int a = term.first_atom; a < term.end_atom; ++a) {
      const Atom& atom = atoms[a];
      const std::uint64_t base = mantissas[atom.number];
      const std::int64_t value =
          atom.power
              ? tables[static_cast<std::uint64_t>(atom.table) +
                       base * static_cast<std::uint64_t>(atom.stride) + mantissas[atom.exponent]]
              : static_cast<std::int64_t>(base);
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
}

}  // namespace tsifroslov::compiled
