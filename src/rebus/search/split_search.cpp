// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/split_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "rebus/exact/bounded_value.h"
#include "rebus/powers_of_ten.h"
#include "rebus/search/tried_share.h"

namespace tsifroslov {

namespace {

constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, CompiledRebus::kMaxLetters>();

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

// About the sum of the sets' greatest magnitudes, from their values where their letters take
// the greatest digits, in either order (a power is greatest with its base or its exponent at 9).
// Leaves every letter at 0.
double EstimatedMagnitudes(CompiledRebus& rebus, const std::vector<std::uint32_t>& pieces,
                           const std::vector<std::uint32_t>& sets) {
  double magnitudes = 0;
  for (const std::uint32_t set : sets) {
    std::vector<bool> within(pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      within[p] = pieces[p] != 0 && (pieces[p] & ~set) == 0;
    }
    double greatest = 0;
    for (const bool reversed : {false, true}) {
      int digit = 9;
      for (unsigned left = set; left != 0; --digit) {
        const unsigned letter =
            reversed ? std::bit_width(left) - 1 : static_cast<unsigned>(std::countr_zero(left));
        rebus.Assign(letter, digit);
        left &= ~(1u << letter);
      }
      greatest = std::max(greatest, std::fabs(rebus.DifferencePart(within, false).value));
    }
    for (unsigned left = set; left != 0; left &= left - 1) {
      rebus.Assign(static_cast<std::size_t>(std::countr_zero(left)), 0);
    }
    magnitudes += greatest;
  }
  return magnitudes;
}

}  // namespace

std::optional<SplitSearch> SplitSearch::From(CompiledRebus& rebus, std::size_t letters) {
  const std::optional<std::vector<std::uint32_t>> pieces = rebus.DifferencePieceLetters();
  if (!pieces) return std::nullopt;
  const std::vector<std::uint32_t> sets = TiedLetters(*pieces, letters);
  if (sets.size() < 2) return std::nullopt;
  // The cheapest split: the sets on one side of it.
  const std::size_t total = letters;
  // Each of its assignments costs a few of the walk's candidates.
  constexpr std::int64_t kWalkedPerAssignment = 16;
  std::uint32_t best = 0;
  std::int64_t best_cost = 0;
  std::int64_t assignments = 0;
  for (std::uint32_t chosen = 1; chosen + 1 < (std::uint32_t{1} << sets.size()); ++chosen) {
    std::uint32_t part = 0;
    for (std::size_t s = 0; s < sets.size(); ++s) {
      if ((chosen >> s & 1) != 0) part |= sets[s];
    }
    const auto count = static_cast<std::size_t>(std::popcount(part));
    // The half with fewer assignments is the one sorted.
    if (2 * count > total) continue;
    const std::int64_t tried = Arrangements(count) + Arrangements(total - count);
    if (kWalkedPerAssignment * tried > Arrangements(total)) continue;
    // Slices of a run with many solutions fix the highest letters, and where one of them is
    // sorted, each slice passes over most of the sorted entries that it meets: each of the
    // three highest in the sorted half counts the cost four times.
    const std::int64_t cost = tried << (2 * std::popcount(part >> (total > 3 ? total - 3 : 0)));
    // Of two that cost the same, the one whose sorted half holds lower letters.
    if (best == 0 || cost < best_cost ||
        (cost == best_cost && (std::bit_width(part) < std::bit_width(best) ||
                               (std::bit_width(part) == std::bit_width(best) && part < best)))) {
      best = part;
      best_cost = cost;
      assignments = tried;
    }
  }
  if (best == 0) return std::nullopt;
  // The additions whose roundings two values that meet may differ by.
  const auto additions = static_cast<double>(pieces->size() + sets.size() + 4);
  if (!(additions * exact::kRelative * EstimatedMagnitudes(rebus, *pieces, sets) < kLargestSlack)) {
    return std::nullopt;
  }

  SplitSearch search;
  search.assignments_ = assignments;
  search.additions_ = additions;
  // The sets whose values are computed at each try come first in their half, tried less often.
  std::vector<std::uint32_t> ordered = sets;
  const auto untabled = [](std::uint32_t set) {
    return static_cast<std::size_t>(std::popcount(set)) > kTabledLetters;
  };
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return untabled(x) && !untabled(y); });
  for (const std::uint32_t mask : ordered) {
    TiedSet set;
    for (std::size_t j = 0; j < letters; ++j) {
      if ((mask >> j & 1) != 0) set.letters.push_back(static_cast<int>(j));
    }
    for (const std::uint32_t piece : *pieces) {
      set.pieces.push_back(piece != 0 && (piece & ~mask) == 0);
    }
    ((mask & best) != 0 ? search.sorted_ : search.met_)
        .Append(static_cast<int>(search.sets_.size()), set.letters);
    if (set.letters.size() > kTabledLetters) {
      for (const int letter : set.letters) {
        search.assigned_[static_cast<std::size_t>(letter)] = true;
      }
    }
    search.sets_.push_back(std::move(set));
  }
  std::vector<bool> letterless;
  for (const std::uint32_t piece : *pieces) letterless.push_back(piece == 0);
  search.constant_ = rebus.DifferencePart(letterless, true);
  return search;
}

void SplitSearch::MakeTables(CompiledRebus& rebus) const {
  // The greatest reach of any two values that meet; where a set has no table, none is known.
  double reach = Reach(constant_.bound, constant_.size);
  for (TiedSet& set : sets_) {
    if (set.letters.size() > kTabledLetters) {
      reach = std::numeric_limits<double>::infinity();
      continue;
    }
    set.table.resize(static_cast<std::size_t>(kPowersOfTen[set.letters.size()]));
    set.least = std::numeric_limits<double>::infinity();
    set.greatest = -set.least;
    double greatest_reach = 0;
    // Every assignment of distinct digits, each letter's digit at its place in the index.
    const auto fill = [&](auto& self, std::size_t index, unsigned used, std::int64_t at) {
      if (index == set.letters.size()) {
        const compiled::PartValue value = rebus.DifferencePart(set.pieces, false);
        set.table[static_cast<std::size_t>(at)] = value;
        set.least = std::min(set.least, value.value);
        set.greatest = std::max(set.greatest, value.value);
        // A value or bound that is not finite makes the maximum infinite or not a number.
        greatest_reach = std::isfinite(value.value)
                             ? std::max(greatest_reach, Reach(value.bound, value.size))
                             : std::numeric_limits<double>::infinity();
        return;
      }
      const auto letter = static_cast<std::size_t>(set.letters[index]);
      for (int digit = 0; digit <= 9; ++digit) {
        if ((used >> digit & 1) != 0) continue;
        rebus.Assign(letter, digit);
        self(self, index + 1, used | 1u << digit, at + digit * kPowersOfTen[index]);
      }
      rebus.Assign(letter, 0);
    };
    fill(fill, 0, 0, 0);
    reach += greatest_reach;
  }
  greatest_reach_ = (reach + additions_ * exact::kAbsolute) * exact::kSlack;
  if (!(greatest_reach_ < std::numeric_limits<double>::infinity())) {
    greatest_reach_ = std::numeric_limits<double>::infinity();
  }
  // The met half's sets with the widest values first: the values that the sets after them
  // can still add then rule out the most branches.
  std::vector<int> order;
  for (const int set : met_.completes) {
    if (set >= 0) order.push_back(set);
  }
  const auto width = [this](int set) {
    const TiedSet& tied = sets_[static_cast<std::size_t>(set)];
    return tied.table.empty() ? std::numeric_limits<double>::infinity()
                              : tied.greatest - tied.least;
  };
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return width(x) > width(y); });
  met_ = Half{};
  for (const int set : order) met_.Append(set, sets_[static_cast<std::size_t>(set)].letters);
  // What the sets after each letter of the met half can still add.
  rest_least_.assign(met_.letters.size(), 0);
  rest_greatest_.assign(met_.letters.size(), 0);
  double least = 0;
  double greatest = 0;
  for (std::size_t i = met_.letters.size(); i-- > 0;) {
    rest_least_[i] = least;
    rest_greatest_[i] = greatest;
    if (const int set = met_.completes[i]; set >= 0) {
      const TiedSet& tied = sets_[static_cast<std::size_t>(set)];
      if (tied.table.empty()) {
        least = -std::numeric_limits<double>::infinity();
        greatest = std::numeric_limits<double>::infinity();
      } else {
        least += tied.least;
        greatest += tied.greatest;
      }
    }
  }
  tabled_ = true;
}

template <typename Leaf>
bool SplitSearch::EachAssignment(CompiledRebus& rebus, const Half& half, std::size_t index,
                                 std::uint16_t used, std::int64_t counter, std::size_t at,
                                 const compiled::PartValue& part, const DigitChoices& choices,
                                 FoundSolutions& found, Leaf& leaf) const {
  if (index == half.letters.size()) {
    leaf(used, counter, part);
    return true;
  }
  // A step for each assignment of the letters above the last, which the other searches' steps
  // cost about as much as.
  if (index + 1 == half.letters.size() && found.Done()) return false;
  const auto letter = static_cast<std::size_t>(half.letters[index]);
  const int completes = half.completes[index];
  const std::size_t place = half.places[index];
  const TiedSet* set = completes >= 0 ? &sets_[static_cast<std::size_t>(completes)] : nullptr;
  const bool followed = &half == &met_;
  const unsigned options = choices.allowed[letter] & ~unsigned{used} & DigitChoices::kAllDigits;
  if (followed && index < SearchShare::kKeptLevels) share_.Enter(index, std::popcount(options));
  for (unsigned free = options; free != 0; free &= free - 1) {
    const int digit = std::countr_zero(free);
    if (followed) share_.Took(index);
    if (assigned_[letter]) rebus.Assign(letter, digit);
    std::size_t next_at = at + static_cast<std::size_t>(digit) * place;
    compiled::PartValue next = part;
    if (set != nullptr) {
      const compiled::PartValue value =
          set->table.empty() ? rebus.DifferencePart(set->pieces, false) : set->table[next_at];
      next_at = 0;
      next.value += value.value;
      next.bound += value.bound;
      next.size += value.size;
      // No met assignment below meets a sorted value (comparisons with a value that is not a
      // number are false).
      if (followed && (next.value + rest_greatest_[index] < met_least_ ||
                       next.value + rest_least_[index] > met_greatest_)) {
        continue;
      }
    }
    if (!EachAssignment(rebus, half, index + 1, static_cast<std::uint16_t>(used | (1u << digit)),
                        counter + kPowersOfTen[letter] * digit, next_at, next, choices, found,
                        leaf)) {
      return false;
    }
  }
  if (followed) share_.Left(index);
  return true;
}

bool SplitSearch::SortedAssignmentsHold(const DigitChoices& choices) const {
  fixed_sorted_.clear();
  if (!sorted_for_) return false;
  // The digits of the met half's letters that have one choice: every met assignment uses them,
  // so no sorted assignment that uses one meets any.
  // So are those of a sorted letter that the slice fixes: its other entries are passed over,
  // and no entry holds its digit twice.
  unsigned fixed = 0;
  for (const Half* half : {static_cast<const Half*>(&met_), &sorted_}) {
    for (const int letter : half->letters) {
      const unsigned allowed = choices.allowed[static_cast<std::size_t>(letter)];
      if (std::has_single_bit(allowed)) fixed |= allowed;
    }
  }
  for (const int letter : sorted_.letters) {
    const auto j = static_cast<std::size_t>(letter);
    const unsigned kept = sorted_for_->allowed[j];
    const unsigned allowed = choices.allowed[j];
    if ((allowed & ~kept) != 0) return false;
    if (kept == allowed) continue;
    if (std::has_single_bit(allowed)) {
      fixed_sorted_.emplace_back(kPowersOfTen[j], std::countr_zero(allowed));
    } else if ((kept & ~allowed & ~fixed) != 0) {
      return false;
    }
  }
  return true;
}

void SplitSearch::Find(CompiledRebus& rebus, const DigitChoices& choices,
                       FoundSolutions& found) const {
  // Made at the first search, not where another search is chosen.
  if (!tabled_) MakeTables(rebus);
  share_ = SearchShare{};
  found.Follow(&share_);
  // Slices of the counter range fix its top letters: where those are the met half's, the
  // sorted assignments of an earlier slice still serve.
  if (!SortedAssignmentsHold(choices)) {
    sorted_for_.reset();
    made_.clear();
    wild_.clear();
    sorted_reach_ = 0;
    const auto keep = [&](std::uint16_t used, std::int64_t counter,
                          const compiled::PartValue& part) {
      const double reach = Reach(part.bound, part.size);
      if (std::isfinite(part.value) && reach < std::numeric_limits<double>::infinity()) {
        made_.push_back({part.value, {used, counter}});
        sorted_reach_ = std::max(sorted_reach_, reach);
      } else {
        wild_.push_back({used, counter});
      }
    };
    if (EachAssignment(rebus, sorted_, 0, 0, 0, 0, {}, choices, found, keep)) {
      std::sort(made_.begin(), made_.end(),
                [](const Made& x, const Made& y) { return x.value < y.value; });
      values_.clear();
      entries_.clear();
      for (const Made& made : made_) {
        values_.push_back(made.value);
        entries_.push_back(made.entry);
      }
      near_.Build(values_, kIntervalsPerSlack * greatest_reach_);
      sorted_for_ = choices;
      // Each sorted value not known to a finite bound meets every met assignment.
      if (kMostUnbounded * wild_.size() > made_.size()) found.GiveUp();
    }
  }
  if (sorted_for_) {
    // The met values that may meet a sorted one, widened by more than the reach of any two;
    // every one where some sorted value is not known to that reach.
    const double margin = 2 * greatest_reach_;
    met_least_ = -std::numeric_limits<double>::infinity();
    met_greatest_ = std::numeric_limits<double>::infinity();
    if (wild_.empty() && !values_.empty() && margin < std::numeric_limits<double>::infinity()) {
      met_least_ = -constant_.value - values_.back() - margin;
      met_greatest_ = -constant_.value - values_.front() + margin;
    }
    unsigned looked = 0;
    std::size_t met = 0;
    std::size_t unbounded = 0;
    const auto passes = [&](const Entry& entry, std::uint16_t used) {
      return (entry.used & used) == 0 &&
             std::all_of(fixed_sorted_.begin(), fixed_sorted_.end(), [&](const auto& fixed) {
               return entry.counter / fixed.first % 10 == fixed.second;
             });
    };
    const auto meet = [&](std::uint16_t used, std::int64_t counter,
                          const compiled::PartValue& part) {
      const double target = -(part.value + constant_.value);
      const double reach =
          (sorted_reach_ + Reach(part.bound + constant_.bound, part.size + constant_.size) +
           additions_ * exact::kAbsolute) *
          exact::kSlack;
      // Where the reach is not finite, every sorted value may meet; where that is so of many
      // met values, nearly every candidate is met, and the walk is quicker.
      const bool bounded = std::isfinite(target) && reach < std::numeric_limits<double>::infinity();
      ++met;
      if (!bounded && kMostUnbounded * ++unbounded > met && met >= kUnboundedTrial) {
        found.GiveUp();
        return;
      }
      const double lo = bounded ? target - reach : -std::numeric_limits<double>::infinity();
      const double hi = bounded ? target + reach : std::numeric_limits<double>::infinity();
      const auto [first, last] = near_.Around(lo, hi);
      for (std::size_t at = first; at < last; ++at) {
        // Many assignments may share a value, most of them with a digit of the met one's.
        if ((++looked & (kLooksPerStep - 1)) == 0 && found.Done()) return;
        const Entry& entry = entries_[at];
        if (lo <= values_[at] && values_[at] <= hi && passes(entry, used)) {
          found.Add(entry.counter + counter);
        }
      }
      for (const Entry& entry : wild_) {
        if (passes(entry, used)) found.Add(entry.counter + counter);
      }
    };
    EachAssignment(rebus, met_, 0, 0, 0, 0, {}, choices, found, meet);
  }
  for (std::size_t j = 0; j < assigned_.size(); ++j) {
    if (assigned_[j]) rebus.Assign(j, 0);
  }
}

}  // namespace tsifroslov
