// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/column_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <string_view>
#include <utility>

#include "rebus/powers_of_ten.h"

namespace tsifroslov {

namespace {

constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, 11>();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Left minus right, exact: both sides are integers below 2^53.
std::optional<std::int64_t> Difference(const CompiledRebus& rebus) {
  const CandidateSides sides = rebus.Sides();
  if (sides.failed) return std::nullopt;
  return static_cast<std::int64_t>(sides.left) - static_cast<std::int64_t>(sides.right);
}

// Counted from the units: the column of the digit at `position` of `text`, within its number.
int ColumnAt(const std::string& text, std::size_t position) {
  int column = 0;
  for (std::size_t c = position + 1; c < text.size() && IsDigit(text[c]); ++c) ++column;
  return column;
}

}  // namespace

std::optional<ColumnSearch> ColumnSearch::From(CompiledRebus& rebus, std::size_t letters) {
  using Method = CompiledRebus::Method;
  const auto integer = [](Method method) {
    return method == Method::kLinear || method == Method::kInteger;
  };
  if (!integer(rebus.LeftMethod()) || !integer(rebus.RightMethod())) return std::nullopt;

  for (std::size_t j = 0; j < letters; ++j) rebus.Assign(j, 0);
  const std::string zeros = rebus.CandidateText();
  // Only ring operations, so that the congruences hold: no decimal mark, power or division.
  if (zeros.find_first_not_of("0123456789+-*()=") != std::string::npos) return std::nullopt;

  // Each letter's lowest column, found by the characters its digit changes.
  std::vector<std::pair<int, int>> by_column;  // (column, letter)
  for (std::size_t j = 0; j < letters; ++j) {
    rebus.Assign(j, 1);
    const std::string ones = rebus.CandidateText();
    rebus.Assign(j, 0);
    int column = 100;
    for (std::size_t c = 0; c < ones.size(); ++c) {
      if (ones[c] != zeros[c]) column = std::min(column, ColumnAt(ones, c));
    }
    by_column.emplace_back(column, static_cast<int>(j));
  }
  std::stable_sort(by_column.begin(), by_column.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  ColumnSearch search;
  search.letters_ = letters;
  for (std::size_t i = 0; i < by_column.size(); ++i) {
    Level level;
    level.letter = by_column[i].second;
    if (i + 1 < by_column.size() && by_column[i + 1].first != by_column[i].first) {
      // Every letter of the columns below the next letter's lowest one is fixed now.
      level.modulus = kPowersOfTen[static_cast<std::size_t>(std::min(by_column[i + 1].first, 10))];
    }
    search.levels_.push_back(level);
  }
  return search;
}

void ColumnSearch::Find(CompiledRebus& rebus, const DigitChoices& choices,
                        FoundSolutions& found) const {
  // The letters with a single choice (those a slice fixes) are set first. The check that such a
  // letter's level makes is made after the level before it, whose columns are then complete too
  // (or before the search, when no level comes before it).
  found.Follow(&share_);
  Plan plan;
  Level start;
  std::int64_t counter = 0;
  std::uint16_t used = 0;
  for (const Level& level : levels_) {
    const auto letter = static_cast<std::size_t>(level.letter);
    const std::uint16_t allowed = choices.allowed[letter];
    if (!std::has_single_bit(allowed)) {
      plan.levels[plan.size++] = level;
      continue;
    }
    const int digit = std::countr_zero(allowed);
    rebus.Assign(letter, digit);
    counter += kPowersOfTen[letter] * digit;
    used = static_cast<std::uint16_t>(used | allowed);
    Level& before = plan.size > 0 ? plan.levels[plan.size - 1] : start;
    before.modulus = std::max(before.modulus, level.modulus);
  }
  if (plan.size == 0 || start.modulus > 1) {
    const std::optional<std::int64_t> difference = Difference(rebus);
    if (plan.size == 0 && difference == 0) found.Add(counter);
    if (plan.size > 0 && difference && *difference % start.modulus == 0) {
      Search(rebus, plan, 0, used, counter, choices, found);
    }
  } else {
    Search(rebus, plan, 0, used, counter, choices, found);
  }
  for (const Level& level : levels_) rebus.Assign(static_cast<std::size_t>(level.letter), 0);
}

void ColumnSearch::Search(CompiledRebus& rebus, const Plan& plan, std::size_t index,
                          std::uint16_t used, std::int64_t counter, const DigitChoices& choices,
                          FoundSolutions& found) const {
  if (found.Done()) return;
  const Level& level = plan.levels[index];
  const auto letter = static_cast<std::size_t>(level.letter);
  const bool last = index + 1 == plan.size;
  const std::int64_t place = kPowersOfTen[letter];
  share_.Enter(index,
               std::popcount(choices.allowed[letter] & ~used & unsigned{DigitChoices::kAllDigits}));
  for (unsigned free = choices.allowed[letter] & ~used; free != 0; free &= free - 1) {
    const int digit = std::countr_zero(free);
    share_.Took(index);
    rebus.Assign(letter, digit);
    if (last || level.modulus > 1) {
      // The letters not yet tried stand at 0, which leaves the finished columns as they are.
      const std::optional<std::int64_t> difference = Difference(rebus);
      if (!difference) continue;
      if (last ? *difference != 0 : *difference % level.modulus != 0) continue;
    }
    if (last) {
      found.Add(counter + place * digit);
    } else {
      Search(rebus, plan, index + 1, static_cast<std::uint16_t>(used | (1u << digit)),
             counter + place * digit, choices, found);
    }
  }
  share_.Left(index);
  // Later tries assume this letter back at 0.
  rebus.Assign(letter, 0);
}

}  // namespace tsifroslov
