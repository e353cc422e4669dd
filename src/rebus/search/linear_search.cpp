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

constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, 11>();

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
  const auto zeros = [](const Level& level) {
    return level.weight == 0 ? 100 : TrailingZeros(level.weight);
  };
  std::stable_sort(search.levels_.begin(), search.levels_.end(),
                   [&](const Level& a, const Level& b) { return zeros(a) < zeros(b); });

  std::int64_t rest_min = 0;
  std::int64_t rest_max = 0;
  std::int64_t modulus = 0;
  for (std::size_t i = search.levels_.size(); i-- > 0;) {
    Level& level = search.levels_[i];
    level.rest_min = rest_min;
    level.rest_max = rest_max;
    level.modulus = modulus;
    rest_min += std::min<std::int64_t>(0, 9 * level.weight);
    rest_max += std::max<std::int64_t>(0, 9 * level.weight);
    if (level.weight != 0) {
      // Weights never exceed 2^53, so their zeros index the table.
      modulus = kPowersOfTen[static_cast<std::size_t>(std::min(zeros(level), 10))];
    }
  }
  search.first_modulus_ = modulus;
  search.first_min_ = rest_min;
  search.first_max_ = rest_max;
  return search;
}

void LinearSearch::Find(CompiledRebus&, const DigitChoices& choices, FoundSolutions& found) const {
  const std::int64_t difference = constant_;
  const bool reachable = difference + first_min_ <= 0 && difference + first_max_ >= 0 &&
                         (first_modulus_ <= 1 || difference % first_modulus_ == 0);
  if (reachable) Search(0, difference, 0, 0, choices, found);
}

void LinearSearch::Search(std::size_t index, std::int64_t difference, std::uint16_t used,
                          std::int64_t counter, const DigitChoices& choices,
                          FoundSolutions& found) const {
  if (index == levels_.size()) {
    if (difference == 0) found.Add(counter);
    return;
  }
  if (found.Done()) return;
  const Level& level = levels_[index];
  const std::int64_t place = kPowersOfTen[static_cast<std::size_t>(level.letter)];
  for (unsigned free = choices.allowed[static_cast<std::size_t>(level.letter)] & ~used; free != 0;
       free &= free - 1) {
    const int digit = std::countr_zero(free);
    const std::int64_t next = difference + level.weight * digit;
    // What the later letters add is a multiple of `modulus` between rest_min and rest_max.
    if (next + level.rest_min > 0 || next + level.rest_max < 0) continue;
    if (level.modulus > 1 && next % level.modulus != 0) continue;
    Search(index + 1, next, static_cast<std::uint16_t>(used | (1u << digit)),
           counter + place * digit, choices, found);
  }
}

}  // namespace tsifroslov
