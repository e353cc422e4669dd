// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded sides' check of a whole block of the walk by the hot term's window.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "rebus/compiled/bounded_sides.h"
#include "rebus/powers_of_ten.h"

namespace tsifroslov::compiled {

namespace {

using exact::BoundedValue;

constexpr unsigned kAllDigits = (1u << 10) - 1;
constexpr auto kPowersOfTen = PowersOfTen<std::size_t, BoundedSides::kMostBlockLetters + 1>();
// Beyond this many candidates in all the blocks cost more memory than they save time.
constexpr std::size_t kMostBlockCandidates = std::size_t{1} << 16;
// Blocks are looked at candidate by candidate in the hot term's own table where laying them
// out does not pay: blocks of one letter with at most two candidates (one loop over them), or
// blocks that the walk asks about fewer than this many times. Blocks of two letters with two
// candidates are laid out: the look at a laid-out block is cheaper than the enumeration of their
// digits (`A/B-C/D=E/F-G/H+I/J`, asked about 1.8 million of them: 1.24 against 0.98 billion
// instructions a run). With fewer letters than ten every candidate stands in
// many blocks, one for each set of free digits, and the layout takes many times the table's
// memory (the blocks of one letter of a six-letter rebus 200 KB against its table's 1.6 KB),
// faulted in and laid out for a few looks each.
constexpr std::size_t kLeastLooksToLayOut = 16;

// The place of each set of digits among the sets of as many digits, in ascending order.
constexpr std::array<std::uint8_t, 1024> kFreeSetPlaces = [] {
  std::array<std::uint8_t, 1024> places{};
  std::array<int, 11> seen{};
  for (unsigned set = 0; set <= kAllDigits; ++set) {
    places[set] = static_cast<std::uint8_t>(seen[static_cast<std::size_t>(std::popcount(set))]++);
  }
  return places;
}();

// Ways to choose k of n things, unordered or in order.
constexpr std::size_t Choices(int n, int k, bool ordered) {
  std::size_t count = 1;
  for (int i = 0; i < k; ++i) {
    count =
        count * static_cast<std::size_t>(n - i) / (ordered ? 1 : static_cast<std::size_t>(i + 1));
  }
  return count;
}

}  // namespace

// v - 2 b and v + 2 b computed in doubles err by at most 2^-53 of themselves, or 2^-1075 below
// the normal range; moving each out by kRelative of itself and kAbsolute, in doubles too, leaves
// room for both roundings and those of the move. A value or bound that is not a number tells
// nothing, and its ends become infinite.
BoundedSides::BlockCandidate BoundedSides::Widened(const BoundedValue& entry) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const double least = entry.value - 2 * entry.bound;
  const double most = entry.value + 2 * entry.bound;
  BlockCandidate candidate{least - exact::kRelative * std::fabs(least) - exact::kAbsolute,
                           most + exact::kRelative * std::fabs(most) + exact::kAbsolute};
  if (std::isnan(candidate.least)) candidate.least = -kInfinity;
  if (std::isnan(candidate.most)) candidate.most = kInfinity;
  return candidate;
}

void BoundedSides::LayOutBlockRanges() {
  if (hot_term_ < 0) return;
  const Term& hot = At(terms_, hot_term_);
  hot_letters_ = std::popcount(hot.letters);
  const auto letters = static_cast<int>(letter_count_);
  for (int count = 1; count <= hot_letters_ && count <= letters; ++count) {
    // The low letters must be the hot term's lowest, so that its index holds them, and in no
    // other term, so that the window stays the same over the block.
    if (hot.index_letters[static_cast<std::size_t>(count - 1)] != count - 1) break;
    if ((window_letters_ & (std::uint32_t{1} << (count - 1))) != 0) break;
    BlockRanges& blocks = At(block_ranges_, count);
    const int free_digits = 10 - (letters - count);
    blocks.free_sets = Choices(10, free_digits, false);
    blocks.highs = kPowersOfTen[static_cast<std::size_t>(hot_letters_ - count)];
    blocks.candidates = Choices(free_digits, count, true);
    // The walk asks once for every assignment of distinct digits to the letters above.
    const std::size_t looks =
        Choices(10, letters - count, true) / (blocks.free_sets * blocks.highs);
    blocks.direct = (count == 1 && blocks.candidates <= 2) || looks < kLeastLooksToLayOut;
    blocks.applies = blocks.direct ||
                     blocks.free_sets * blocks.highs * blocks.candidates <= kMostBlockCandidates;
  }
}

bool BoundedSides::BlockApart(const RebusPlan& plan, const std::uint64_t* mantissas,
                              const std::array<int, kMaxLetters>& digits, std::uint32_t changed,
                              std::size_t count) {
  if ((changed & window_letters_) != 0 || !window_open_) {
    Values(plan, mantissas, digits, changed);
    OpenWindow(digits);
  } else {
    pending_ |= changed;
  }
  unsigned held = 0;
  for (std::size_t j = count; j < letter_count_; ++j) {
    const unsigned bit = 1u << digits[j];
    // Higher letters on repeated digits hold no block of the walk's.
    if ((held & bit) != 0) return false;
    held |= bit;
  }
  const unsigned free = ~held & kAllDigits;
  const Term& hot = At(terms_, hot_term_);
  std::size_t high = 0;
  for (auto k = static_cast<std::size_t>(hot_letters_); k-- > count;) {
    high = high * 10 +
           static_cast<std::size_t>(digits[static_cast<std::size_t>(hot.index_letters[k])]);
  }
  BlockRanges& blocks = block_ranges_[count];
  if (blocks.direct) return EachCandidateApart(plan, mantissas, digits, count, free, high);
  if (blocks.by_block.empty()) {
    blocks.by_block =
        ZeroedArray<BlockCandidate>(blocks.highs * blocks.free_sets * blocks.candidates);
    blocks.laid_out = ZeroedArray<std::uint8_t>(blocks.highs * blocks.free_sets);
  }
  const std::size_t block = high * blocks.free_sets + kFreeSetPlaces[free];
  const BlockCandidate* const candidates = &blocks.by_block[block * blocks.candidates];
  if (blocks.laid_out[block] == 0) [[unlikely]] {
    LayOutBlock(plan, mantissas, digits, count, free, block);
    blocks.laid_out[block] = 1;
  }
  // A candidate meets the sides only where |v - T| <= 2 b + M (see `OpenWindow`). Where
  // least - T > M, v - 2 b - T > M, and alike for `most`; kSlack covers the roundings of these
  // few operations, as in `SidesApart`. The candidates are in the order of `least`, so once one
  // lies above the window all the rest do: the first `below` ones are those that do not, found
  // by halving. Each of them lies below the window where the greatest of their `most`, the last
  // one's, does: T - most only grows as `most` falls, in doubles too, and none is a NaN (an
  // infinite T against an infinite `most` gives one, which rules nothing out).
  const double reach = window_margin_ * exact::kSlack;
  const auto above = [&](const BlockCandidate& candidate) {
    return candidate.least - window_target_ > reach;
  };
  // Most often the window lies below them all or above them all.
  if (above(candidates[0])) return true;
  if (window_target_ - candidates[blocks.candidates - 1].most > reach) return true;
  const BlockCandidate* first = candidates;
  for (std::size_t left = blocks.candidates; left > 1;) {
    const std::size_t half = left / 2;
    first = above(first[half]) ? first : first + half;
    left -= half;
  }
  const auto below = static_cast<std::size_t>(first - candidates) + (above(*first) ? 0 : 1);
  return below == 0 || window_target_ - candidates[below - 1].most > reach;
}

// Each candidate's hot value against the window, as `SidesApart` tells a candidate apart.
bool BoundedSides::EachCandidateApart(const RebusPlan& plan, const std::uint64_t* mantissas,
                                      const std::array<int, kMaxLetters>& digits, std::size_t count,
                                      unsigned free, std::size_t high) {
  Term& hot = At(terms_, hot_term_);
  std::array<int, kMaxLetters> tried = digits;
  const auto candidate_apart = [&](std::size_t index) {
    BoundedValue& entry = hot.table[index];
    if (!(entry.bound >= 0)) entry = HotValueAt(plan, mantissas, digits, tried, count);
    return std::fabs(entry.value - window_target_) >
           (2 * entry.bound + window_margin_) * exact::kSlack;
  };
  // The low letters are the hot term's lowest, at places 1, 10, ... of its index.
  const std::size_t base = high * kPowersOfTen[count];
  if (count == 1) {
    // The most frequent block, in a loop of its own.
    for (unsigned rest = free; rest != 0; rest &= rest - 1) {
      const int digit = std::countr_zero(rest);
      tried[0] = digit;
      if (!candidate_apart(base + static_cast<std::size_t>(digit))) return false;
    }
    return true;
  }
  const auto apart = [&](const auto& self, std::size_t k, unsigned left,
                         std::size_t index) -> bool {
    if (k == count) return candidate_apart(index);
    for (unsigned rest = left; rest != 0; rest &= rest - 1) {
      const int digit = std::countr_zero(rest);
      tried[k] = digit;
      if (!self(self, k + 1, left & ~(1u << digit),
                index + kPowersOfTen[k] * static_cast<std::size_t>(digit))) {
        return false;
      }
    }
    return true;
  };
  return apart(apart, 0, free, base);
}

BoundedValue BoundedSides::HotValueAt(const RebusPlan& plan, const std::uint64_t* mantissas,
                                      const std::array<int, kMaxLetters>& digits,
                                      const std::array<int, kMaxLetters>& tried,
                                      std::size_t count) {
  // Only the low letters differ from the current digits.
  const std::size_t numbers = plan.shape.numbers.size();
  scratch_mantissas_.assign(mantissas, mantissas + numbers);
  for (std::size_t j = 0; j < count; ++j) {
    const auto delta = static_cast<std::uint64_t>(static_cast<std::int64_t>(tried[j] - digits[j]));
    for (const Occurrence& at : plan.occurrences[j]) {
      scratch_mantissas_[static_cast<std::size_t>(at.number)] += at.weight * delta;
    }
  }
  return Approximate(At(terms_, hot_term_), plan, scratch_mantissas_.data());
}

void BoundedSides::LayOutBlock(const RebusPlan& plan, const std::uint64_t* mantissas,
                               const std::array<int, kMaxLetters>& digits, std::size_t count,
                               unsigned free, std::size_t block) {
  BlockRanges& blocks = block_ranges_[count];
  BlockCandidate* const candidates = &blocks.by_block[block * blocks.candidates];
  Term& hot = At(terms_, hot_term_);
  std::size_t laid_out = 0;
  std::array<int, kMaxLetters> tried = digits;
  // Every assignment of distinct free digits to the low letters, in any order.
  const auto lay_out = [&](const auto& self, std::size_t k, unsigned left) -> void {
    if (k == count) {
      BoundedValue& entry = hot.table[TableIndex(hot, tried)];
      if (!(entry.bound >= 0)) entry = HotValueAt(plan, mantissas, digits, tried, count);
      candidates[laid_out++] = Widened(entry);
      return;
    }
    for (unsigned rest = left; rest != 0; rest &= rest - 1) {
      const int digit = std::countr_zero(rest);
      tried[k] = digit;
      self(self, k + 1, left & ~(1u << digit));
    }
  };
  lay_out(lay_out, 0, free);
  std::sort(candidates, candidates + laid_out,
            [](const BlockCandidate& a, const BlockCandidate& b) { return a.least < b.least; });
  for (std::size_t i = 1; i < laid_out; ++i) {
    candidates[i].most = std::max(candidates[i].most, candidates[i - 1].most);
  }
}

}  // namespace tsifroslov::compiled
