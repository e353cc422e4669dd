// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/split_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "rebus/powers_of_ten.h"

namespace tsifroslov {

namespace {

constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, CompiledRebus::kMaxLetters>();

// The walk's candidates never reuse a digit, nor does a half: assignments of distinct digits to
// `count` letters.
std::int64_t Arrangements(int count) {
  std::int64_t arrangements = 1;
  for (int j = 0; j < count; ++j) arrangements *= 10 - j;
  return arrangements;
}

// The sets of letters that the pieces tie together; a letter in no piece is a set of its own.
std::vector<std::uint32_t> TiedLetters(const std::vector<std::uint32_t>& pieces,
                                       std::size_t letters) {
  std::vector<std::uint32_t> sets;
  for (std::size_t j = 0; j < letters; ++j) sets.push_back(std::uint32_t{1} << j);
  for (const std::uint32_t piece : pieces) {
    if (piece == 0) continue;
    std::uint32_t tied = piece;
    std::erase_if(sets, [&](std::uint32_t set) {
      if ((set & piece) == 0) return false;
      tied |= set;
      return true;
    });
    sets.push_back(tied);
  }
  return sets;
}

}  // namespace

std::optional<SplitSearch> SplitSearch::From(CompiledRebus& rebus, std::size_t letters) {
  const std::optional<std::vector<std::uint32_t>> pieces = rebus.DifferencePieceLetters();
  if (!pieces) return std::nullopt;
  const std::vector<std::uint32_t> sets = TiedLetters(*pieces, letters);
  // Letters that stand alone (mostly the digits of a number summed with the rest) are read off
  // the other letters by the other searches instead of being tried (`AB^C+DE^F=GHIJ`: 12 against
  // 46 ms): one is tried as quickly as read.
  if (sets.size() < 2 || std::count_if(sets.begin(), sets.end(), [](std::uint32_t set) {
                           return std::has_single_bit(set);
                         }) > 1) {
    return std::nullopt;
  }
  // The cheapest split: the sets on one side of it.
  const int total = static_cast<int>(letters);
  std::uint32_t best = 0;
  std::int64_t best_cost = 0;
  for (std::uint32_t chosen = 1; chosen + 1 < (std::uint32_t{1} << sets.size()); ++chosen) {
    std::uint32_t part = 0;
    for (std::size_t s = 0; s < sets.size(); ++s) {
      if ((chosen >> s & 1) != 0) part |= sets[s];
    }
    const int count = std::popcount(part);
    // The half with fewer assignments is the one sorted.
    if (2 * count > total) continue;
    const std::int64_t cost = Arrangements(count) + Arrangements(total - count);
    // Of two that cost the same, the one whose sorted half holds lower letters: slices of the
    // counter range fix the highest letters, and those of the met half keep the sorted entries.
    if (best == 0 || cost < best_cost || (cost == best_cost && part < best)) {
      best = part;
      best_cost = cost;
    }
  }
  // Each of its assignments costs a few of the walk's candidates.
  constexpr std::int64_t kWalkedPerAssignment = 16;
  if (best == 0 || kWalkedPerAssignment * best_cost > Arrangements(total)) return std::nullopt;

  SplitSearch search;
  search.assignments_ = best_cost;
  for (std::size_t j = 0; j < letters; ++j) {
    ((best >> j & 1) != 0 ? search.sorted_ : search.met_).letters.push_back(static_cast<int>(j));
  }
  for (const std::uint32_t piece : *pieces) {
    const bool sorted = piece != 0 && (piece & ~best) == 0;
    search.sorted_.pieces.push_back(sorted);
    search.met_.pieces.push_back(!sorted);
  }
  search.met_.constant = true;
  return search;
}

template <typename Leaf>
bool SplitSearch::EachAssignment(CompiledRebus& rebus, const Half& half, std::size_t index,
                                 std::uint16_t used, std::int64_t counter,
                                 const DigitChoices& choices, FoundSolutions& found,
                                 Leaf& leaf) const {
  if (index == half.letters.size()) {
    leaf(used, counter);
    return true;
  }
  // A step for each assignment of the letters above the last, which the other searches' steps
  // cost about as much as.
  if (index + 1 == half.letters.size() && found.Done()) return false;
  const auto letter = static_cast<std::size_t>(half.letters[index]);
  const bool followed = &half == &met_;
  const unsigned options = choices.allowed[letter] & ~unsigned{used} & DigitChoices::kAllDigits;
  if (followed && index < SearchShare::kKeptLevels) share_.Enter(index, std::popcount(options));
  for (unsigned free = options; free != 0; free &= free - 1) {
    const int digit = std::countr_zero(free);
    if (followed) share_.Took(index);
    rebus.Assign(letter, digit);
    if (!EachAssignment(rebus, half, index + 1, static_cast<std::uint16_t>(used | (1u << digit)),
                        counter + kPowersOfTen[letter] * digit, choices, found, leaf)) {
      return false;
    }
  }
  if (followed) share_.Left(index);
  return true;
}

bool SplitSearch::SortedAssignmentsHold(const DigitChoices& choices) const {
  if (!sorted_for_) return false;
  // The digits of the met half's letters that have one choice: every met assignment uses them,
  // so no sorted assignment that uses one meets any.
  unsigned met_fixed = 0;
  for (const int letter : met_.letters) {
    const unsigned allowed = choices.allowed[static_cast<std::size_t>(letter)];
    if (std::has_single_bit(allowed)) met_fixed |= allowed;
  }
  return std::all_of(sorted_.letters.begin(), sorted_.letters.end(), [&](int letter) {
    const unsigned kept = sorted_for_->allowed[static_cast<std::size_t>(letter)];
    const unsigned allowed = choices.allowed[static_cast<std::size_t>(letter)];
    return (allowed & ~kept) == 0 && (kept & ~allowed & ~met_fixed) == 0;
  });
}

void SplitSearch::Find(CompiledRebus& rebus, const DigitChoices& choices,
                       FoundSolutions& found) const {
  share_ = SearchShare{};
  found.Follow(&share_);
  // Slices of the counter range fix its top letters: where those are the met half's, the
  // sorted assignments of an earlier slice still serve.
  if (!SortedAssignmentsHold(choices)) {
    sorted_for_.reset();
    entries_.clear();
    const auto keep = [&](std::uint16_t used, std::int64_t counter) {
      entries_.push_back({Value(rebus, sorted_), used, counter});
    };
    if (EachAssignment(rebus, sorted_, 0, 0, 0, choices, found, keep)) {
      std::sort(entries_.begin(), entries_.end(),
                [](const Entry& x, const Entry& y) { return x.value < y.value; });
      sorted_for_ = choices;
    }
  }
  if (sorted_for_) {
    unsigned looked = 0;
    const auto meet = [&](std::uint16_t used, std::int64_t counter) {
      const double target = -Value(rebus, met_);
      // Equal exact values are rounded to doubles a few units in their last place apart at most.
      const double slack = std::fabs(target) * 0x1p-45;
      auto entry =
          std::lower_bound(entries_.begin(), entries_.end(), target - slack,
                           [](const Entry& kept, double value) { return kept.value < value; });
      for (; entry != entries_.end() && entry->value <= target + slack; ++entry) {
        // Many assignments may share a value, most of them with a digit of the met one's.
        if ((++looked & (kLooksPerStep - 1)) == 0 && found.Done()) return;
        if ((entry->used & used) == 0) found.Add(entry->counter + counter);
      }
    };
    EachAssignment(rebus, met_, 0, 0, 0, choices, found, meet);
  }
  for (const Half* half : {&sorted_, &met_}) {
    for (const int letter : half->letters) rebus.Assign(static_cast<std::size_t>(letter), 0);
  }
}

double SplitSearch::Value(const CompiledRebus& rebus, const Half& half) {
  const auto [numerator, denominator] = rebus.DifferencePart(half.pieces, half.constant);
  return static_cast<double>(static_cast<long double>(numerator) /
                             static_cast<long double>(denominator));
}

}  // namespace tsifroslov
