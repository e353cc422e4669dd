// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/candidate_sides.h"
#include "rebus/compiled/block_check_trial.h"
#include "rebus/compiled/bounded_sides.h"
#include "rebus/compiled/candidate_evaluation.h"
#include "rebus/compiled/extended_terms.h"
#include "rebus/compiled/fraction_kernel.h"
#include "rebus/compiled/fraction_precheck.h"
#include "rebus/compiled/part_value.h"
#include "rebus/compiled/product_terms.h"
#include "rebus/compiled/rebus_plan.h"
#include "rebus/compiled/side_interval.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/walk_block.h"

namespace tsifroslov {

// A rebus translated once per run into what `IsEquality` would compute for each candidate.
//
// Every candidate of a run has the same shape: only the digits standing for letters change, and
// a letter always becomes a digit. So the evaluator's splitting, bracket groups, signs, decimal
// marks, nesting and syntax failures depend on the shape alone and are settled once, in the
// plan; what is left for each candidate is the arithmetic, carried out with the evaluator's own
// checked extended-precision operations in the evaluator's order. A candidate fails exactly
// when the literal evaluation would set any error code (codes are never cleared within an
// evaluation) or let a failure leave `Calculate`.
//
// The object holds the plan, which never changes, and the current candidate: the digits, the
// mantissas of the tracked numbers and the kept difference. The walk changes one letter at a
// time.
class CompiledRebus {
 public:
  static constexpr std::size_t kMaxLetters = compiled::kMaxLetters;
  using Method = compiled::Method;

  // Nothing when the run must take the literal path: see `compiled::PlanRebus`.
  static std::optional<CompiledRebus> Compile(std::string_view prepared,
                                              std::span<const std::string_view> letters,
                                              const TEvaluator& evaluator);

  // Letter `letter` (0-based, in the order of the letter list) now stands for `digit`. All
  // letters start at 0. Inline with `Holds`: the walk calls them for every candidate.
  void Assign(std::size_t letter, int digit) {
    const int delta = digit - digits_[letter];
    digits_[letter] = digit;
    changed_letters_ |= std::uint32_t{1} << letter;
    unseen_by_bounds_ |= std::uint32_t{1} << letter;
    // Rebuses judged by values have no linear weights: their difference stays as it is.
    if (plan_.strategy != Strategy::kByValues) {
      difference_ += plan_.difference.linear.weights[letter] * delta;
    }
    // Wrapping arithmetic is exact here: every mantissa ends up below 2^64.
    const auto wrapped_delta = static_cast<std::uint64_t>(static_cast<std::int64_t>(delta));
    std::uint64_t* mantissas = mantissas_.data();
    for (const compiled::Occurrence& at : occurrences_[letter]) {
      mantissas[at.number] += at.weight * wrapped_delta;
    }
  }

  // From now on `Holds` gives the exact verdict (IsExactEquality) instead of `IsEquality`'s.
  // Rebuses judged by values then first compare their exact values as fractions where they can.
  void CompareExactly(ExactEquality exact);

  // How far the current double of one side may lie from the value the verdict compares: 0 when
  // the doubles are compared, else see `ExactEquality::ErrorBound`.
  double SideErrorBound(bool right, double value) const {
    return exact_ ? exact_->ErrorBound(right, value, digits_) : 0;
  }

  // What `IsEquality` (or, after `CompareExactly`, `IsExactEquality`) gives for the current
  // candidate. Integer sides below 2^53 are exact already, so only values need the exact check.
  bool Holds() const {
    switch (plan_.strategy) {
      case Strategy::kLinearDifference:
        // Both sides are exact integers below 2^53, so they are equal as doubles exactly when
        // left minus right, an exact integer too, is 0.
        return difference_ == 0;
      case Strategy::kProductDifference:
        return ProductDifference() == 0;
      case Strategy::kAlwaysFails:
        return false;
      case Strategy::kByValues:
        break;
    }
    // Inline: the walk judges nearly every candidate of such rebuses here.
    if (kernel_) {
      if (kernel_->SidesDiffer(mantissas_.data(), digits_, std::exchange(changed_letters_, 0))) {
        return false;
      }
    } else if (bounds_first_) {
      // Inline too: where every term is read from a table, this tells nearly every candidate.
      unseen_by_precheck_ |= std::exchange(changed_letters_, 0);
      if (bounded_->SidesApart(plan_, mantissas_.data(), digits_,
                               std::exchange(unseen_by_bounds_, 0))) {
        return false;
      }
    }
    return HoldsByValues();
  }

  // The sides of the current candidate, bit for bit as the literal path computes them.
  CandidateSides Sides() const;

  // False when no assignment of the low letters 0 ... count - 1 can make the current candidate
  // hold, whatever distinct digits they take among those that the letters from `count` on do
  // not hold (the walk's block); true when it cannot tell.
  bool MayHoldWithLowLetters(std::size_t count) const {
    switch (plan_.strategy) {
      case Strategy::kLinearDifference:
        return LinearDifferenceMayVanish(count);
      case Strategy::kProductDifference:
        // Inline: the walk asks for nearly every candidate, and most often neither check applies.
        if (products_->SingleCandidates(count)) return true;
        return (plan_.difference.low_residue_digits[count] == 0 || ResidueMayVanish(count)) &&
               (!products_->ChecksBlocks(count) || ProductBoundsMayVanish(count));
      case Strategy::kAlwaysFails:
        return false;
      case Strategy::kByValues:
        break;
    }
    return ValuesMayHoldWithLowLetters(count);
  }

  // Whether the bounds' window checks the walk's blocks of `count` low letters at once (see
  // compiled::BoundedSides::ChecksBlocks).
  bool ChecksBlocksByBounds(std::size_t count) const {
    return bounded_ && bounded_->ChecksBlocks(count);
  }

  // Both sides' enclosures over the block of `count` low letters (see `MayHoldWithLowLetters`),
  // for a rebus whose sides are computed by values; for tests.
  compiled::SideIntervals::Sides EncloseSidesWithLowLetters(std::size_t count) const {
    return intervals_.Enclose(plan_, count, digits_, mantissas_.data());
  }

  // True when one of the sides fails for every candidate, so no candidate can ever hold.
  bool NeverHolds() const { return plan_.strategy == Strategy::kAlwaysFails; }

  // The candidate text: the prepared text with the current digits in place of the letters.
  std::string CandidateText() const { return plan_.candidate.Fill(digits_); }
  // The same in `text`, reusing its memory.
  void WriteCandidateText(std::string& text) const { plan_.candidate.FillInto(digits_, text); }
  // The counter value of the current candidate: its digit j is letter j's.
  std::int64_t Counter() const {
    std::int64_t counter = 0;
    for (std::size_t j = kMaxLetters; j-- > 0;) counter = counter * 10 + digits_[j];
    return counter;
  }

  // How each side is computed, for tests and benchmarks.
  Method LeftMethod() const { return plan_.left.method; }
  Method RightMethod() const { return plan_.right.method; }
  // Both sides of the current candidate as bounded doubles (compiled::BoundedSides: each within
  // its bound of the exact value and of the evaluator's double alike), nothing where the rebus
  // has none.
  std::optional<std::array<exact::BoundedValue, 2>> BoundedSideValues() const;
  // Whether `Holds` compares the exact sides as fractions before the evaluator's arithmetic.
  bool ComparesFractionsFirst() const { return kernel_ || precheck_; }
  // Whether that comparison needs no check on any operation (`compiled::FractionKernel`).
  bool ComparesFractionsUnchecked() const { return kernel_.has_value(); }

  // Left minus right as a sum of pieces (its terms and the linear weight of each letter), for a
  // search that splits it between sets of letters: the letters of each piece, or nothing where
  // it is not computed piece by piece (by the unchecked fractions, as whole-number sums and
  // products, or as bounded doubles).
  std::optional<std::vector<std::uint32_t>> DifferencePieceLetters() const;
  // At the current digits, the sum of the pieces (in that order) that `pieces` takes, and of
  // the constant where `constant` (see compiled::PartValue): exact fractions and whole numbers
  // rounded to the nearest double.
  compiled::PartValue DifferencePart(const std::vector<bool>& pieces, bool constant) const;

  // The first of the plan's and the current candidate's invariants that does not hold, empty
  // when all hold. Checked only in builds with TSIFROSLOV_CHECK_INVARIANTS (debug and sanitizer
  // builds); elsewhere always empty.
  std::string CheckInvariants() const;

 private:
  using Strategy = compiled::Strategy;

  CompiledRebus(compiled::RebusPlan plan, std::size_t letter_count);

  // Whether two sides' values make the equation hold: exactly, or as `IsEquality` compares them.
  bool SideValuesHold(double left, double right) const {
    return exact_ ? exact_->Holds(left, right, digits_) : left == right;
  }

  compiled::CandidateEvaluation Evaluation() const {
    return {plan_.shape, plan_.integer_sums, mantissas_.data(), digits_};
  }
  // Keeps the kernel's groups as mantissas after the numbers', from the current digits on.
  void TrackKernelGroups();
  // Sets `window_blocks_` for the way the sides are now compared.
  void ChooseWindowBlocks();
  // The verdict where the kernel, or the bounds looked at first, found nothing.
  bool HoldsByValues() const;
  bool BoundsApart() const {
    return bounded_->SidesApart(plan_, mantissas_.data(), digits_,
                                std::exchange(unseen_by_bounds_, 0));
  }
  // Left minus right with the products, for kProductDifference: only the products whose letters
  // changed are computed again. The changed letters are this strategy's own here: neither the
  // kernel nor the values look at them.
  std::int64_t ProductDifference() const {
    return difference_ +
           products_->Sum(plan_, mantissas_.data(), digits_, std::exchange(changed_letters_, 0));
  }
  // The bounds read the kept products of the factors that the block leaves as they are.
  [[gnu::noinline]] bool ProductBoundsMayVanish(std::size_t count) const {
    if (!products_->WorthChecking(count)) return true;
    ProductDifference();
    const bool may_vanish = products_->MayVanish(mantissas_.data(), digits_, difference_, count);
    products_->Tell(count, !may_vanish);
    return may_vanish;
  }
  // `MayHoldWithLowLetters` for kByValues.
  bool ValuesMayHoldWithLowLetters(std::size_t count) const;
  // Linear: the difference without the low letters' part must be undone by that part, which
  // lies between a least and a greatest value and is a multiple of their weights' divisor.
  bool LinearDifferenceMayVanish(std::size_t count) const {
    const compiled::DifferencePlan& plan = plan_.difference;
    std::int64_t rest = difference_;
    for (std::size_t j = 0; j < count; ++j) rest -= plan.linear.weights[j] * digits_[j];
    if (rest + plan.low_min[count] > 0 || rest + plan.low_max[count] < 0) return false;
    return plan.low_divisor[count].Divides(rest);
  }
  // Products: left minus right modulo 10^k, k the low letters' residue digits (at least 1).
  bool ResidueMayVanish(std::size_t count) const;
  // Fails when the side fails.
  std::optional<double> SideValue(const compiled::SidePlan& side) const;

  compiled::RebusPlan plan_;
  std::size_t letter_count_ = 0;
  // The current candidate.
  std::array<int, kMaxLetters> digits_{};
  // By number: its digits as one whole number; then the groups that the kernel reads, each
  // kept as one more mantissa (compiled::FractionKernel::Groups).
  std::vector<std::uint64_t> mantissas_;
  // By letter: where `Assign` changes `mantissas_`, the plan's occurrences and then the groups'.
  std::array<std::vector<compiled::Occurrence>, kMaxLetters> occurrences_;
  std::int64_t difference_ = 0;  // the plan's linear difference at `digits_`
  std::optional<ExactEquality> exact_;
  // For sides computed in extended precision: their terms' doubles kept by digits.
  mutable std::array<compiled::ExtendedTerms, 2> extended_terms_;
  // For kProductDifference: the products of the current candidate, a cache that `Holds` and the
  // block check bring up to date.
  mutable std::optional<compiled::ProductTerms> products_;
  // For kByValues: the block check by enclosures of the sides.
  compiled::SideIntervals intervals_;
  // By number of low letters: whether the window's check of such blocks may pay at all, by
  // their cost beside the candidates' (see `ChooseWindowBlocks`).
  std::array<bool, kMaxLetters + 1> window_blocks_{};
  // Whether the window's and the enclosures' checks of blocks of each size still pay in this
  // run, by how many blocks they rule out (quotients of groups with decimals, such as
  // `(A-B)/(C-D)=(E-F)/(G-H,0)`, have few of their blocks of three letters ruled out by
  // enclosures).
  mutable std::array<compiled::BlockCheckTrial, kMaxLetters + 1> window_trials_{};
  mutable std::array<compiled::BlockCheckTrial, kMaxLetters + 1> enclosure_trials_{};
  // For kByValues, under either verdict: sides certainly apart by bounded doubles, looked at
  // before the evaluator's arithmetic where no kernel compares the sides. It keeps the bounded
  // values of the terms of the current candidate.
  mutable std::optional<compiled::BoundedSides> bounded_;
  // The bounds are the cheaper check, looked at before the pre-check, when every term is read
  // from a table.
  bool bounds_first_ = false;
  // Under the exact verdict, where it covers the rebus, in place of the pre-check below.
  mutable std::optional<compiled::FractionKernel> kernel_;
  // Under the exact verdict, where it covers the rebus and the kernel does not. It keeps the exact
  // values of the terms of the current candidate, a cache that `Holds` brings up to date.
  mutable std::optional<compiled::FractionPrecheck> precheck_;
  // Bit j: letter j changed since the kernel, `HoldsByValues` or the products last looked.
  mutable std::uint32_t changed_letters_ = ~std::uint32_t{0};
  // Bit j: letter j changed since the pre-check last looked.
  mutable std::uint32_t unseen_by_precheck_ = ~std::uint32_t{0};
  // Bit j: letter j changed since the bounds last looked, set by `Assign` itself: the bounds'
  // block check looks between the others' looks, and beside the kernel too.
  mutable std::uint32_t unseen_by_bounds_ = ~std::uint32_t{0};
};

}  // namespace tsifroslov
