// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/linear_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "rebus/powers_of_ten.h"
#include "rebus/search/linear_form.h"
#include "rebus/search/whole_number_limits.h"

namespace tsifroslov {

namespace {

// Searches depth first for distinct digits that bring a linear difference, left minus right, to 0.
// `From` fixes the order of the letters once; `Find` folds letters with a single choice into the
// starting difference, copies the rest into a local plan, has `Bound` work out its limits and then
// runs `Search`. Difference, used digits and counter travel by value, so a branch has nothing to
// undo.
constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, 11>();

// A weight's trailing decimal zeros; 0 counts as more than any.
int Zeros(std::int64_t weight) { return weight == 0 ? 100 : TrailingZeros(weight); }

}  // namespace

std::optional<LinearSearch> LinearSearch::From(CompiledRebus& rebus, std::size_t letters) {
  const std::optional<LinearForm> form = LinearFormOf(rebus, letters);
  if (!form) return std::nullopt;
  LinearSearch search;
  search.constant_ = form->constant;
  for (std::size_t j = 0; j < letters; ++j) {
    Level level;
    level.letter = static_cast<int>(j);
    level.weight = form->weights[j];
    search.levels_.push_back(level);
  }

  // Letters whose weights end in fewer zeros first; a letter with weight 0 last.
  std::stable_sort(
      search.levels_.begin(), search.levels_.end(),
      [&](const Level& a, const Level& b) { return Zeros(a.weight) < Zeros(b.weight); });
  // The bounds stay unset: they depend on which letters a `Find` leaves free.
  return search;
}

// Each level takes the totals before its own weight joins them, so they cover later letters only.
// Weights 1, -10, 200 give the last level 0..0 with modulus 0, the middle one 0..1800 with 100,
// the first -90..1800 with 10, and the plan -90..1809 with 1.
void LinearSearch::Bound(Plan& plan) {
  std::int64_t rest_min = 0;
  std::int64_t rest_max = 0;
  std::int64_t modulus = 0;
  for (std::size_t i = plan.size; i-- > 0;) {
    Level& level = plan.levels[i];
    level.rest_min = rest_min;
    level.rest_max = rest_max;
    level.modulus = modulus;
    rest_min += std::min<std::int64_t>(0, 9 * level.weight);
    rest_max += std::max<std::int64_t>(0, 9 * level.weight);
    // Going up the order zeros never increase, so this weight's power of ten divides the later
    // weights too.
    if (level.weight != 0) {
      // Weights never exceed 2^53, so their zeros index the table.
      modulus = kPowersOfTen[static_cast<std::size_t>(std::min(Zeros(level.weight), 10))];
    }
  }
  plan.modulus = modulus;
  plan.rest_min = rest_min;
  plan.rest_max = rest_max;
}

void LinearSearch::Find(CompiledRebus&, const DigitChoices& choices, FoundSolutions& found) const {
  Plan plan;
  std::int64_t difference = constant_;
  std::int64_t counter = 0;
  std::uint16_t used = 0;
  for (const Level& level : levels_) {
    const std::uint16_t allowed = choices.allowed[static_cast<std::size_t>(level.letter)];
    // An empty mask is not a single bit: its letter stays in the plan, where it has no digit to
    // take and no solution results.
    if (std::has_single_bit(allowed)) {
      const int digit = std::countr_zero(allowed);
      difference += level.weight * digit;
      counter += kPowersOfTen[static_cast<std::size_t>(level.letter)] * digit;
      used = static_cast<std::uint16_t>(used | allowed);
    } else {
      plan.levels[plan.size++] = level;
    }
  }
  Bound(plan);
  // `Search` tests a difference only after taking a digit, so the starting one is tested here.
  const bool reachable = difference + plan.rest_min <= 0 && difference + plan.rest_max >= 0 &&
                         (plan.modulus <= 1 || difference % plan.modulus == 0);
  if (reachable) Search(plan, 0, difference, used, counter, choices, found);
}

void LinearSearch::Search(const Plan& plan, std::size_t index, std::int64_t difference,
                          std::uint16_t used, std::int64_t counter, const DigitChoices& choices,
                          FoundSolutions& found) const {
  if (index == plan.size) {
    if (difference == 0) found.Add(counter);
    return;
  }
  if (found.Done()) return;
  const Level& level = plan.levels[index];
  const std::int64_t place = kPowersOfTen[static_cast<std::size_t>(level.letter)];
  for (unsigned free = choices.allowed[static_cast<std::size_t>(level.letter)] & ~used; free != 0;
       free &= free - 1) {
    const int digit = std::countr_zero(free);
    const std::int64_t next = difference + level.weight * digit;
    // What the later letters add is a multiple of `modulus` between rest_min and rest_max.
    if (next + level.rest_min > 0 || next + level.rest_max < 0) continue;
    // A negative remainder is still 0 exactly for multiples: with modulus 10, -30 passes and -37
    // leaves -7.
    if (level.modulus > 1 && next % level.modulus != 0) continue;
    Search(plan, index + 1, next, static_cast<std::uint16_t>(used | (1u << digit)),
           counter + place * digit, choices, found);
  }
}

}  // namespace tsifroslov
