// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rebus/compiled/rebus_plan.h"
#include "rebus/walk_block.h"

namespace tsifroslov::compiled {

// The products of left minus right, for a rebus whose sides are exact integers, kept from one
// candidate to the next, and the walk's block check by their bounds.
//
// The walk changes letter 0 with every candidate and the letters above it ever more seldom, so a
// term is multiplied again only when one of its letters changed, and then only its hot factors,
// those that hold one of the walk's low letters (its block's and the one above, which the block
// checks leave free): the product of its other factors is kept until one of theirs changes.
// Every partial product, in any order, is bounded by the product of its factors' bounds, which
// the plan keeps below 2^53.
//
// Over a block the low letters take digits that the others leave free; each lies between the
// least and the greatest of them (taken by any low letter, distinct or not: a wider range, so
// still sound). Where every factor is a number, each hot factor then lies between its values
// with all its low letters at one end or at the other, each term, no number being negative,
// between its kept cold product times the products of those ends, and left minus right between
// the sums of its terms' ends and of its linear part's. When 0 lies outside, no candidate of the
// block holds. Every end is a value that some digits give, so it stays within the plan's bounds.
class ProductTerms {
 public:
  ProductTerms(const RebusPlan& plan, std::size_t letter_count);

  // Left minus right without its linear part at the current candidate. `changed` has bit j set
  // when letter j may have changed since the last call, and every bit on the first call.
  std::int64_t Sum(const RebusPlan& plan, const std::uint64_t* mantissas,
                   const std::array<int, kMaxLetters>& digits, std::uint32_t changed) {
    if ((changed & letters_) == 0) return sum_;
    // Inline where only the lowest term's hot numbers changed: nearly every candidate.
    if ((changed & ~lone_changes_) == 0) {
      Term& term = terms_.front();
      std::int64_t value = term.cold;
      // Two numbers, the most common term, without a loop.
      if (lone_count_ == 2) {
        value *= static_cast<std::int64_t>(mantissas[lone_numbers_[0]]) *
                 static_cast<std::int64_t>(mantissas[lone_numbers_[1]]);
      } else {
        for (int f = 0; f < lone_count_; ++f) {
          value *= static_cast<std::int64_t>(mantissas[lone_numbers_[static_cast<std::size_t>(f)]]);
        }
      }
      sum_ += value - term.value;
      term.value = value;
      return sum_;
    }
    Update(plan, mantissas, digits, changed);
    return sum_;
  }

  // Whether blocks of `count` low letters hold at most one candidate, which is judged sooner
  // than either check could rule it out.
  bool SingleCandidates(std::size_t count) const { return (single_counts_ >> count & 1u) != 0; }

  // Whether `MayVanish` checks blocks of `count` low letters: where every factor is a number, the
  // low letters are hot and the block has enough candidates for the check to pay for itself.
  bool ChecksBlocks(std::size_t count) const { return (checked_counts_ >> count & 1u) != 0; }

  // Whether to check this block of `count` low letters: the bounds pay for themselves only where
  // they rule out enough blocks. Where fewer than one in kLeastRuledOut of the recent checks of
  // that size did, only one block in kRetried is checked, which keeps the tally up to date as the
  // walk moves on. Sound either way: a block not checked is tried.
  bool WorthChecking(std::size_t count) {
    Tally& tally = tallies_[count];
    if (tally.checked < kTrial || tally.ruled_out * kLeastRuledOut >= tally.checked) return true;
    return ++tally.passed % kRetried == 0;
  }
  // Counts a check's outcome for `WorthChecking`; the older half of the tally is let go as it
  // fills up.
  void Tell(std::size_t count, bool ruled_out) {
    Tally& tally = tallies_[count];
    ++tally.checked;
    tally.ruled_out += ruled_out ? 1 : 0;
    if (tally.checked == 2 * kTrial) {
      tally.checked /= 2;
      tally.ruled_out /= 2;
    }
  }

  // False when no digits of the low letters 0 ... count - 1 among those that the letters from
  // `count` on leave free make left minus right 0; `linear` is the plan's linear part of it at
  // `digits`. Only where `ChecksBlocks(count)`, with the kept values brought up to date by `Sum`.
  bool MayVanish(const std::uint64_t* mantissas, const std::array<int, kMaxLetters>& digits,
                 std::int64_t linear, std::size_t count) const {
    switch (count) {
      case 1:
        return MayVanishAt<1>(mantissas, digits, linear);
      case 2:
        return MayVanishAt<2>(mantissas, digits, linear);
      case 3:
        return MayVanishAt<3>(mantissas, digits, linear);
      default:
        return MayVanishAt<4>(mantissas, digits, linear);
    }
  }

  // The first kept value that is not that of the current digits although `changed` (as for
  // `Sum`) does not say it will be brought up to date; empty when there is none. For the
  // invariants.
  std::string StaleValue(const RebusPlan& plan, const std::uint64_t* mantissas,
                         const std::array<int, kMaxLetters>& digits, std::uint32_t changed) const;

  // The low letters: those of the walk's block and the one above it.
  static constexpr std::size_t kLowLetters = kWalkBlockLetters + 1;

 private:
  static constexpr unsigned kAllDigits = (1u << 10) - 1;
  static constexpr std::uint32_t kTrial = 256;
  static constexpr std::uint32_t kLeastRuledOut = 8;
  static constexpr std::uint32_t kRetried = 16;

  // The recent checks of one block size.
  struct Tally {
    std::uint32_t checked = 0;
    std::uint32_t ruled_out = 0;
    std::uint32_t passed = 0;  // blocks not checked
  };

  // A number's index, or -1 - the sum's index for a group.
  using Factor = int;
  // A hot factor that is a number: by low letter, the sum of 10^(digits to its right) over its
  // places in the number.
  using LowWeights = std::array<std::int64_t, kLowLetters>;
  // A hot factor of a term that a block changes, with the weights of the block's letters only.
  struct BlockFactor {
    std::size_t number = 0;
    LowWeights weights{};
    std::int64_t span = 0;  // the sum of `weights`
  };
  // A term that a block changes: in its block's `factors`, those holding the block's letters,
  // then the hot factors that it leaves as they are.
  struct BlockTerm {
    int term = 0;  // in `terms_`
    int first = 0;
    int first_fixed = 0;
    int end = 0;
  };
  // What the check of blocks of one size looks at: the sums of the positive and of the negative
  // linear weights of the block's letters, and the terms that the block changes.
  struct BlockPlan {
    std::int64_t positive = 0;
    std::int64_t negative = 0;
    std::vector<BlockTerm> terms;
    std::vector<BlockFactor> factors;
  };
  struct Term {
    int product = 0;    // the index of its product in the plan
    int lowest = 0;     // its lowest letter, or the first call's bit where it has none
    int first_hot = 0;  // in `factors_`: the hot factors, then the cold ones
    int first_cold = 0;
    int end = 0;
    // Bit j: letter j is in the term, or in a cold factor; both with the first call's bit.
    std::uint32_t letters = 0;
    std::uint32_t cold_letters = 0;
    std::int64_t sign = 1;   // of the term in left minus right, with its factors' signs
    std::int64_t cold = 0;   // sign times the cold factors' product, as last kept
    std::int64_t value = 0;  // the signed term, as last kept
  };

  template <std::size_t kCount>
  bool MayVanishAt(const std::uint64_t* mantissas, const std::array<int, kMaxLetters>& digits,
                   std::int64_t linear) const {
    unsigned held = 0;
    if (letter_count_ == kMaxLetters) {
      // A constant count, unrolled: most checked blocks are those of ten letters.
      for (std::size_t j = kCount; j < kMaxLetters; ++j) held |= 1u << digits[j];
    } else {
      for (std::size_t j = kCount; j < letter_count_; ++j) held |= 1u << digits[j];
    }
    const unsigned free = ~held & kAllDigits;
    // No digit is left for the block, so it has no candidate.
    if (free == 0) return false;
    const std::int64_t least = std::countr_zero(free);
    const std::int64_t greatest = std::bit_width(free) - 1;
    const BlockPlan& block = blocks_[kCount];
    // The linear part and the kept terms with the block's letters at 0, then what the block's
    // letters add at either end; the terms that the block leaves as they are stay as kept.
    std::int64_t rest = linear + sum_;
    for (std::size_t j = 0; j < kCount; ++j) rest -= weights_[j] * digits[j];
    std::int64_t low = rest + block.positive * least + block.negative * greatest;
    std::int64_t high = rest + block.positive * greatest + block.negative * least;
    const BlockFactor* factors = block.factors.data();
    for (const BlockTerm& varying : block.terms) {
      const Term& term = terms_[static_cast<std::size_t>(varying.term)];
      // The cold product carries the term's sign, times the hot factors that the block leaves.
      std::int64_t fixed = term.cold;
      for (int f = varying.first_fixed; f < varying.end; ++f) {
        fixed *= static_cast<std::int64_t>(mantissas[factors[f].number]);
      }
      std::int64_t hot_low = 1;
      std::int64_t hot_high = 1;
      for (int f = varying.first; f < varying.first_fixed; ++f) {
        const BlockFactor& factor = factors[f];
        // The number with the block's letters at 0, and what a digit of all of them adds.
        std::int64_t number = static_cast<std::int64_t>(mantissas[factor.number]);
        for (std::size_t j = 0; j < kCount; ++j) number -= factor.weights[j] * digits[j];
        hot_low *= number + least * factor.span;
        hot_high *= number + greatest * factor.span;
      }
      // A negative fixed part swaps the ends.
      low += (fixed < 0 ? fixed * hot_high : fixed * hot_low) - term.value;
      high += (fixed < 0 ? fixed * hot_low : fixed * hot_high) - term.value;
    }
    return low <= 0 && high >= 0;
  }

  static std::int64_t Value(Factor factor, const RebusPlan& plan, const std::uint64_t* mantissas,
                            const std::array<int, kMaxLetters>& digits) {
    return factor >= 0 ? static_cast<std::int64_t>(mantissas[factor])
                       : GroupValue(-1 - factor, plan, mantissas, digits);
  }
  [[gnu::noinline]] static std::int64_t GroupValue(int sum, const RebusPlan& plan,
                                                   const std::uint64_t* mantissas,
                                                   const std::array<int, kMaxLetters>& digits);
  [[gnu::noinline]] void Update(const RebusPlan& plan, const std::uint64_t* mantissas,
                                const std::array<int, kMaxLetters>& digits, std::uint32_t changed) {
    const Factor* factors = factors_.data();
    // The terms come by their lowest letter: none after the first whose lowest letter lies
    // above every changed one holds a changed letter.
    const int highest = static_cast<int>(std::bit_width(changed)) - 1;
    for (Term& term : terms_) {
      if (term.lowest > highest) break;
      if ((changed & term.letters) == 0) continue;
      if ((changed & term.cold_letters) != 0) {
        std::int64_t cold = term.sign;
        for (int f = term.first_cold; f < term.end; ++f) {
          cold *= Value(factors[f], plan, mantissas, digits);
        }
        term.cold = cold;
      }
      std::int64_t value = term.cold;
      for (int f = term.first_hot; f < term.first_cold; ++f) {
        value *= Value(factors[f], plan, mantissas, digits);
      }
      sum_ += value - term.value;
      term.value = value;
    }
  }

  std::vector<Term> terms_;  // those of the plan's products, by their lowest letter
  std::vector<Factor> factors_;
  std::array<BlockPlan, kLowLetters + 1>
      blocks_{};  // by block size, where every factor is a number
  std::array<std::int64_t, kMaxLetters> weights_{};  // of the linear part
  std::uint32_t letters_ = 0;                        // of every term
  // The letters whose change changes only the lowest term's hot factors, all of them numbers
  // (`lone_numbers_`, at most kLoneNumbers of them), and no other term.
  static constexpr std::size_t kLoneNumbers = 4;
  std::uint32_t lone_changes_ = 0;
  int lone_count_ = 0;
  std::array<std::size_t, kLoneNumbers> lone_numbers_{};
  std::int64_t sum_ = 0;  // of the kept values
  std::size_t letter_count_ = 0;
  std::uint32_t checked_counts_ = 0;              // bit `count`: `ChecksBlocks(count)`
  std::uint32_t single_counts_ = 0;               // bit `count`: `SingleCandidates(count)`
  std::array<Tally, kLowLetters + 1> tallies_{};  // by block size
};

}  // namespace tsifroslov::compiled
