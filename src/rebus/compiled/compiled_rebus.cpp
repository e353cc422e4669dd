// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/compiled_rebus.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "evaluator/evaluation_failure.h"

namespace tsifroslov {

std::optional<CompiledRebus> CompiledRebus::Compile(std::string_view prepared,
                                                    std::span<const std::string_view> letters,
                                                    const TEvaluator& evaluator) {
  std::optional<compiled::RebusPlan> plan = compiled::PlanRebus(prepared, letters, evaluator);
  if (!plan) return std::nullopt;
  return CompiledRebus(std::move(*plan), letters.size());
}

CompiledRebus::CompiledRebus(compiled::RebusPlan plan, std::size_t letter_count)
    : plan_(std::move(plan)),
      letter_count_(letter_count),
      difference_(plan_.difference.linear.constant) {
  if (plan_.strategy == Strategy::kByValues) {
    intervals_ = compiled::SideIntervals(plan_, letter_count);
    bounded_ = compiled::BoundedSides::Compile(plan_, letter_count);
    bounds_first_ = bounded_ && bounded_->Tabulated();
  } else if (plan_.strategy == Strategy::kProductDifference) {
    products_.emplace(plan_, letter_count);
  }
  for (int s = 0; s < 2; ++s) {
    const compiled::SidePlan& side = s == 0 ? plan_.left : plan_.right;
    if (side.method == Method::kExtended) {
      compiled::At(extended_terms_, s) = compiled::ExtendedTerms(plan_.shape, side.root);
    }
  }
  mantissas_.reserve(plan_.shape.numbers.size());
  for (const compiled::Number& number : plan_.shape.numbers) {
    mantissas_.push_back(number.written_mantissa);
  }
  occurrences_ = plan_.occurrences;
  ChooseWindowBlocks();
}

std::optional<std::vector<std::uint32_t>> CompiledRebus::DifferencePieceLetters() const {
  if (kernel_) return kernel_->PieceLetters();
  if (bounded_) return bounded_->PieceLetters();
  if (plan_.strategy != Strategy::kProductDifference) return std::nullopt;
  std::vector<std::uint32_t> letters;
  for (const compiled::SignedTerm& product : plan_.difference.products) {
    letters.push_back(
        compiled::LettersOf(plan_.shape, compiled::At(plan_.shape.terms, product.term)));
  }
  for (std::size_t j = 0; j < letter_count_; ++j) {
    if (plan_.difference.linear.weights[j] != 0) letters.push_back(std::uint32_t{1} << j);
  }
  return letters;
}

compiled::PartValue CompiledRebus::DifferencePart(const std::vector<bool>& pieces,
                                                  bool constant) const {
  if (kernel_) {
    // The double nearest the exact sum, within 2^-53 of it (and 2^-64 more).
    const auto [numerator, denominator] =
        kernel_->PartOfDifference(pieces, constant, mantissas_.data(), digits_);
    const auto value = static_cast<double>(static_cast<long double>(numerator) /
                                           static_cast<long double>(denominator));
    const double bound = std::fabs(value) * 0x1p-52;
    return {value, bound, std::fabs(value) + 2 * bound};
  }
  if (bounded_) {
    return bounded_->PartOfDifference(pieces, constant, plan_, mantissas_.data(), digits_);
  }
  // Whole numbers: each side's value, and so each part of its terms, is below 2^53, and so
  // exact in doubles.
  const compiled::LinearForm& linear = plan_.difference.linear;
  std::int64_t value = constant ? linear.constant : 0;
  std::int64_t size = std::llabs(value);
  const compiled::CandidateEvaluation evaluation = Evaluation();
  std::size_t piece = 0;
  for (const compiled::SignedTerm& product : plan_.difference.products) {
    if (pieces[piece++]) {
      const std::int64_t term =
          product.sign * evaluation.IntegerTerm(compiled::At(plan_.shape.terms, product.term));
      value += term;
      size += std::llabs(term);
    }
  }
  for (std::size_t j = 0; j < letter_count_; ++j) {
    if (linear.weights[j] != 0 && pieces[piece++]) {
      value += linear.weights[j] * digits_[j];
      size += std::llabs(linear.weights[j] * digits_[j]);
    }
  }
  return {static_cast<double>(value), 0, static_cast<double>(size)};
}

void CompiledRebus::TrackKernelGroups() {
  mantissas_.resize(plan_.shape.numbers.size());
  occurrences_ = plan_.occurrences;
  if (!kernel_) return;
  for (const compiled::FractionKernel::Group& group : kernel_->Groups()) {
    // Wrapping arithmetic, as for the numbers: the value itself is below 2^53 in magnitude.
    std::uint64_t value = 0;
    for (const auto& [number, sign] : group.members) {
      const auto wrapped_sign = static_cast<std::uint64_t>(sign);
      const std::string& text = compiled::At(plan_.shape.numbers, number).text;
      std::uint64_t place = 1;
      for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (*it == ',') continue;
        const std::uint64_t digit =
            compiled::IsLetterByte(*it)
                ? static_cast<std::uint64_t>(compiled::At(digits_, compiled::LetterOfByte(*it)))
                : static_cast<std::uint64_t>(*it - '0');
        value += wrapped_sign * place * digit;
        if (compiled::IsLetterByte(*it)) {
          compiled::At(occurrences_, compiled::LetterOfByte(*it))
              .push_back({group.slot, wrapped_sign * place});
        }
        place *= 10;
      }
    }
    mantissas_.push_back(value);
  }
}

void CompiledRebus::CompareExactly(ExactEquality exact) {
  // The verdict compares exact values only where it reads both sides.
  if (exact.ReadsBothSides()) {
    kernel_ = compiled::FractionKernel::Compile(plan_);
    if (!kernel_) precheck_ = compiled::FractionPrecheck::Compile(plan_);
  }
  TrackKernelGroups();
  ChooseWindowBlocks();
  changed_letters_ = ~std::uint32_t{0};
  unseen_by_precheck_ = ~std::uint32_t{0};
  exact_ = std::move(exact);
}

bool CompiledRebus::HoldsByValues() const {
  unseen_by_precheck_ |= std::exchange(changed_letters_, 0);
  // Where the kernel found the exact values equal, only the checked arithmetic's failures can
  // tell: its values are the pre-check's.
  using Verdict = compiled::FractionPrecheck::Verdict;
  Verdict verdict = kernel_ ? Verdict::kEqual : Verdict::kUndecided;
  if (!kernel_) {
    if (precheck_) {
      verdict =
          precheck_->Compare(mantissas_.data(), digits_, std::exchange(unseen_by_precheck_, 0));
      if (verdict == Verdict::kUnequal) return false;
    }
    // `Holds` has looked at the bounds already where they come first; equal exact sides are
    // never apart.
    if (verdict != Verdict::kEqual && !bounds_first_ && bounded_ && BoundsApart()) return false;
  }
  const std::optional<double> left = SideValue(plan_.left);
  if (!left) return false;
  const std::optional<double> right = SideValue(plan_.right);
  if (!right) return false;
  // The exact sides tell what the verdict would find; only the failures were left to tell.
  if (verdict == Verdict::kEqual) return true;
  return verdict == Verdict::kDoubles ? *left == *right : SideValuesHold(*left, *right);
}

std::optional<std::array<exact::BoundedValue, 2>> CompiledRebus::BoundedSideValues() const {
  if (!bounded_) return std::nullopt;
  // The bounds keep the terms they recompute, so the changes are theirs from now on.
  return bounded_->Values(plan_, mantissas_.data(), digits_, std::exchange(unseen_by_bounds_, 0));
}

void CompiledRebus::ChooseWindowBlocks() {
  // Beside the kernel, a candidate of the walk costs about 60 to 300 instructions, the window's
  // look at a block about 80 where it stays open and 400 to 700 where it is opened again (a
  // letter outside the hot term changed). Measured whole (callgrind), looks at blocks of at most
  // kMostSkippedCandidates candidates over an open window cost more than their candidates
  // (A/B+C/D=E/F+G/H, three candidates each, 70% ruled out; a/bc+d/ef+g/hi=1, two and six,
  // 75%), while those that open it again keep paying even for blocks of one or two candidates
  // (A/B-C/D=E/F-G/H+I/J rules out 99.9% of its blocks of two: 29% more instructions without).
  constexpr long kMostSkippedCandidates = 6;
  window_blocks_.fill(true);
  if (!kernel_ || !bounded_) return;
  for (std::size_t count = 1; count <= letter_count_ && count <= kMaxLetters; ++count) {
    // A block of `count` low letters holds free (free - 1) ... (free - count + 1) candidates.
    const auto free = static_cast<long>(10 - (letter_count_ - count));
    long candidates = 1;
    for (std::size_t i = 0; i < count; ++i) candidates *= free - static_cast<long>(i);
    window_blocks_[count] =
        !bounded_->KeepsWindowOver(count) || candidates > kMostSkippedCandidates;
  }
}

bool CompiledRebus::ValuesMayHoldWithLowLetters(std::size_t count) const {
  // The hot term's window usually rules the block out at once, with a few table reads.
  if (window_blocks_[count] && ChecksBlocksByBounds(count) && window_trials_[count].Worth() &&
      !window_trials_[count].Counted(!bounded_->BlockApart(
          plan_, mantissas_.data(), digits_, std::exchange(unseen_by_bounds_, 0), count))) {
    return false;
  }
  // Where the sides are compared unchecked, a candidate costs a few nanoseconds, less than the
  // enclosures save: every candidate is tried. The enclosures of blocks of more letters than
  // the walk's are seldom narrow enough to pay for themselves.
  if (kernel_ || count > kWalkBlockLetters || !enclosure_trials_[count].Worth()) return true;
  // Where its own timing lets a block through unchecked, it counts as not ruled out.
  return enclosure_trials_[count].Counted(
      intervals_.MayHold(plan_, count, digits_, mantissas_.data()));
}

bool CompiledRebus::ResidueMayVanish(std::size_t count) const {
  const int residue_digits = plan_.difference.low_residue_digits[count];
  if (plan_.difference.flat) {
    return compiled::FlatResidueMayVanish(*plan_.difference.flat, mantissas_.data(),
                                          residue_digits);
  }
  return Evaluation().ResidueMayVanish(plan_.left.root, plan_.right.root, residue_digits);
}

CandidateSides CompiledRebus::Sides() const {
  const std::optional<double> left = SideValue(plan_.left);
  if (!left) return {true, 0, 0};
  const std::optional<double> right = SideValue(plan_.right);
  if (!right) return {true, 0, 0};
  return {false, *left, *right};
}

std::optional<double> CompiledRebus::SideValue(const compiled::SidePlan& side) const {
  switch (side.method) {
    case Method::kAlwaysFails:
      return std::nullopt;
    case Method::kLinear:
      return static_cast<double>(side.linear.ValueAt(digits_));
    case Method::kInteger:
      return static_cast<double>(Evaluation().IntegerSum(side.root));
    case Method::kExtended:
      break;
  }
  // Inside a group the evaluator turns a failure into a code; at the outermost sum it leaves
  // Calculate. Either way the side fails.
  return extended_terms_[&side == &plan_.left ? 0 : 1].Sum(Evaluation(), digits_);
}

}  // namespace tsifroslov
