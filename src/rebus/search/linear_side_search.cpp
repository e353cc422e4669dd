// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/linear_side_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "rebus/powers_of_ten.h"
#include "rebus/search/tried_share.h"
#include "rebus/search/whole_number_limits.h"
#include "rebus/search/whole_numbers_near.h"

namespace tsifroslov {

namespace {

// Solves a rebus with a linear side by trying digits only for the letters of the other side.
// `From` splits the letters by where they stand and prepares the bounds; `Find` runs `Try`, which
// assigns digits to the rebus and turns the other side's value into whole-number targets, and
// `Complete` reaches each target by integer arithmetic alone. `Find` is const but writes the
// mutable `order_` and `share_`, so one object can serve only one search at a time.
constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, 11>();

}  // namespace

std::optional<LinearSideSearch> LinearSideSearch::From(CompiledRebus& rebus, std::size_t letters) {
  using Method = CompiledRebus::Method;
  if (rebus.NeverHolds()) return std::nullopt;
  LinearSideSearch search;
  search.letters_ = letters;
  // When both sides are linear, the left one is taken as the sum.
  if (rebus.LeftMethod() == Method::kLinear) {
    search.sum_on_left_ = true;
  } else if (rebus.RightMethod() == Method::kLinear) {
    search.sum_on_left_ = false;
  } else {
    return std::nullopt;
  }

  // With every letter at 0 the sum's value is its constant, and the text is the baseline that
  // later texts are compared with.
  for (std::size_t j = 0; j < letters; ++j) rebus.Assign(j, 0);
  const std::string zeros = rebus.CandidateText();
  const std::size_t equals = zeros.find('=');
  const auto sum_value = [&] {
    const CandidateSides sides = rebus.Sides();
    return search.sum_on_left_ ? sides.left : sides.right;
  };
  // A linear side never fails and is an exact integer below 2^53.
  const double constant = sum_value();
  search.constant_ = static_cast<std::int64_t>(constant);
  double magnitude = std::fabs(constant);
  std::vector<Level> completed;
  for (std::size_t j = 0; j < letters; ++j) {
    rebus.Assign(j, 1);
    const std::string ones = rebus.CandidateText();
    // The sum is linear, so one step of the digit from 0 to 1 changes it by exactly the weight.
    // The letter goes back to 0 before the next is measured, or the weights would mix.
    search.weights_[j] = static_cast<std::int64_t>(sum_value()) - search.constant_;
    rebus.Assign(j, 0);
    // Bounds the absolute value of the sum for any digits, since a digit is at most 9.
    magnitude += 9 * std::fabs(static_cast<double>(search.weights_[j]));
    bool on_other_side = false;
    for (std::size_t c = 0; c < ones.size(); ++c) {
      // A changed character is a place where the letter stands. With the sum on the left and
      // `00=0*0` turning into `10=0*1`, the change at position 5 lies past the `=`, so the letter
      // must be tried although it is in the sum too.
      if (ones[c] != zeros[c] && (c < equals) != search.sum_on_left_) on_other_side = true;
    }
    if (on_other_side) {
      search.tried_.push_back(static_cast<int>(j));
    } else {
      Level level;
      level.letter = static_cast<int>(j);
      level.weight = search.weights_[j];
      completed.push_back(level);
    }
  }
  // The negated comparison also refuses a magnitude that is not a number.
  if (completed.empty() || !(magnitude < kExactWholeLimit) ||
      !TriesAQuarterAtMost(search.tried_.size(), letters)) {
    return std::nullopt;
  }

  const auto zeros_of = [](const Level& level) {
    return level.weight == 0 ? 100 : TrailingZeros(level.weight);
  };
  std::stable_sort(completed.begin(), completed.end(),
                   [&](const Level& a, const Level& b) { return zeros_of(a) < zeros_of(b); });
  std::int64_t rest_min = 0;
  std::int64_t rest_max = 0;
  std::int64_t modulus = 0;
  // These limits let every digit run from 0 to 9, so they stay valid, if sometimes loose, for
  // whatever choices `Find` is given.
  for (std::size_t i = completed.size(); i-- > 0;) {
    Level& level = completed[i];
    level.rest_min = rest_min;
    level.rest_max = rest_max;
    level.modulus = modulus;
    rest_min += std::min<std::int64_t>(0, 9 * level.weight);
    rest_max += std::max<std::int64_t>(0, 9 * level.weight);
    if (level.weight != 0) {
      modulus = kPowersOfTen[static_cast<std::size_t>(std::min(zeros_of(level), 10))];
    }
  }
  // Now the totals cover all the completed letters: `Try` tests a target against them before it
  // calls `Complete`.
  search.first_modulus_ = modulus;
  search.first_min_ = rest_min;
  search.first_max_ = rest_max;
  search.levels_ = std::move(completed);
  return search;
}

void LinearSideSearch::Find(CompiledRebus& rebus, const DigitChoices& choices,
                            FoundSolutions& found) const {
  // The letters with a single choice (those a slice fixes) first, so that a slice tries the
  // others once.
  std::copy(tried_.begin(), tried_.end(), order_.begin());
  std::stable_partition(
      order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(tried_.size()), [&](int letter) {
        return std::has_single_bit(choices.allowed[static_cast<std::size_t>(letter)]);
      });
  found.Follow(&share_);
  Try(rebus, 0, 0, 0, constant_, choices, found);
  // `Try` leaves letters at the last digit it assigned, so they are reset here, also when the
  // search stops early.
  for (const int letter : tried_) rebus.Assign(static_cast<std::size_t>(letter), 0);
}

// `sum_part` is the constant plus what the tried letters add to the sum so far. The letters left
// to `Complete` are absent from the other side, so its value is final once the tried ones are set.
void LinearSideSearch::Try(CompiledRebus& rebus, std::size_t index, std::uint16_t used,
                           std::int64_t counter, std::int64_t sum_part, const DigitChoices& choices,
                           FoundSolutions& found) const {
  if (found.Done()) return;
  if (index == tried_.size()) {
    const CandidateSides sides = rebus.Sides();
    if (sides.failed) return;
    const double value = sum_on_left_ ? sides.right : sides.left;
    // Only a whole number can equal the sum. Where the verdict is exact, it may be any whole
    // number within the double's error of the other side's exact value.
    const double error = rebus.SideErrorBound(sum_on_left_, value);
    // The sum is an exact integer below 2^53.
    if (!(std::fabs(value) - error < kExactWholeLimit)) return;
    const std::optional<WholeNumberRange> near = WholeNumbersNear(value, error);
    if (!near) {
      found.GiveUp();
      return;
    }
    for (std::int64_t whole = near->first; whole <= near->last; ++whole) {
      // What the remaining letters must add, as a difference to bring to 0.
      const std::int64_t difference = sum_part - whole;
      if (difference + first_min_ > 0 || difference + first_max_ < 0) continue;
      if (first_modulus_ > 1 && difference % first_modulus_ != 0) continue;
      Complete(0, difference, used, counter, choices, found);
    }
    return;
  }
  const int letter = order_[index];
  const auto j = static_cast<std::size_t>(letter);
  // The share is told how many digits this level will take. The early returns come before this
  // call, so each `Enter` is matched by its `Left`.
  share_.Enter(index,
               std::popcount(choices.allowed[j] & ~used & unsigned{DigitChoices::kAllDigits}));
  for (unsigned free = choices.allowed[j] & ~used; free != 0; free &= free - 1) {
    const int digit = std::countr_zero(free);
    share_.Took(index);
    rebus.Assign(j, digit);
    // A tried letter that does not stand in the sum has weight 0 and leaves `sum_part` unchanged.
    Try(rebus, index + 1, static_cast<std::uint16_t>(used | (1u << digit)),
        counter + kPowersOfTen[j] * digit, sum_part + weights_[j] * digit, choices, found);
  }
  share_.Left(index);
}

void LinearSideSearch::Complete(std::size_t index, std::int64_t difference, std::uint16_t used,
                                std::int64_t counter, const DigitChoices& choices,
                                FoundSolutions& found) const {
  if (index == levels_.size()) {
    if (difference == 0) found.Add(counter);
    return;
  }
  if (found.Done()) return;
  const Level& level = levels_[index];
  const auto letter = static_cast<std::size_t>(level.letter);
  // Clearing the lowest set bit each time takes the free digits in ascending order; masking out
  // `used` keeps them distinct from those of `Try` as well.
  for (unsigned free = choices.allowed[letter] & ~used; free != 0; free &= free - 1) {
    const int digit = std::countr_zero(free);
    const std::int64_t next = difference + level.weight * digit;
    // At the last level both bounds are 0, so only a digit that brings the difference to exactly 0
    // goes on.
    if (next + level.rest_min > 0 || next + level.rest_max < 0) continue;
    if (level.modulus > 1 && next % level.modulus != 0) continue;
    Complete(index + 1, next, static_cast<std::uint16_t>(used | (1u << digit)),
             counter + kPowersOfTen[letter] * digit, choices, found);
  }
}

}  // namespace tsifroslov
