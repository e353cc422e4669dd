// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "rebus/letter_limit.h"
#include "rebus/powers_of_ten.h"
#include "rebus/walk_block.h"

namespace tsifroslov {

// The solver's counter walk without its idle steps.
//
// The literal walk goes from 0 to 10^n - 1; at a counter with a repeated digit it finds the
// first equal pair (d_p, d_q), p from the top down and q below p from p - 1 down, and skips to
// the next multiple of 10^q; at a counter with distinct digits it tries the candidate and goes
// on by 1; after every step it reports progress when the counter is a multiple of 1000. For ten
// letters that is 71 million steps for 3.6 million candidates and 1.7 million reports.
//
// The steps that show are the candidates and the reports, and both follow from the structure
// of the walk. A block of 1000 counters that share their top n - 3 digits is always entered at
// its first counter (no step jumps over a multiple of 1000 without landing on one) and left at
// the counter where the walk over the top digits alone goes next. While the top digits are
// distinct, every pair the search finds has its lower position among the low digits, so the
// walk goes through the block and leaves it at its end. When the top digits repeat, the search
// stops early only at a top position above the top digits' own repeat whose digit the low
// digits hold; the walk soon reaches low digits that hold none of those digits (there are at
// most seven), and there the skip of the top digits' own pair is taken. So the reports are
// 1000 times the points reached by the walk over n - 3 digits, and the candidates are those of
// the blocks whose top digits are distinct. The points of a walk over j digits follow in the
// same way from the walk over j - 1 digits, one digit at a time: a point h with distinct digits
// leads to 10h ... 10h + 9; a point with a repeat leads to 10h ... 10h + x, where x is the
// smallest digit that no position above the repeat holds, after which the skip of h's own pair
// is taken. That gives a tree, walked here depth first in counter order.
//
// The visitor provides:
//   void Assign(int position, int digit)  - counter digit `position` (0 = units) is `digit`;
//                                           every digit of a candidate is assigned before it
//                                           is tried, the top ones once for the block
//   void Candidate()                       - the digits assigned so far are distinct: try them
//   bool Progress(std::int64_t counter)    - report progress; false asks the walk to stop
//   bool MayHold(int low_positions)        - false when no candidate that differs from the
//                                           digits assigned so far only in the positions
//                                           below `low_positions` can hold, so they need
//                                           not be tried; asked for the blocks and, above
//                                           their points, for one position more
template <typename Visitor>
class DigitWalk {
  static constexpr auto kPowers = PowersOfTen<std::int64_t, kLetterLimit + 1>();

 public:
  DigitWalk(int digits, Visitor& visitor)
      : digits_(digits),
        block_digits_(digits < kBlockDigits ? digits : kBlockDigits),
        top_digits_(digits - block_digits_),
        visitor_(visitor) {}

  // False when the visitor asked to stop.
  bool Run() {
    block_size_ = kPowers[static_cast<std::size_t>(block_digits_)];
    if (!Visit(0, 0, Prefix{}, true)) return false;
    // The last step lands on 10^n.
    return Report(kPowers[static_cast<std::size_t>(digits_)]);
  }

 private:
  // What the walk needs to know of the top digits fixed so far.
  struct Prefix {
    bool distinct = true;
    // The digits that a lower digit may repeat and so stop the pair search before it reaches
    // the prefix's own repeat: all digits while they are distinct, otherwise those above the
    // highest position that repeats a lower one.
    std::uint16_t stoppers = 0;
    // For each stopper digit, the stopper digits above its position.
    std::array<std::uint16_t, 10> above{};
  };

  static Prefix Child(const Prefix& prefix, int digit) {
    const auto bit = static_cast<std::uint16_t>(1u << digit);
    Prefix child = prefix;
    if (prefix.stoppers & bit) {
      child.distinct = false;
      child.stoppers = prefix.above[static_cast<std::size_t>(digit)];
    } else if (prefix.distinct) {
      child.stoppers = static_cast<std::uint16_t>(prefix.stoppers | bit);
      child.above[static_cast<std::size_t>(digit)] = prefix.stoppers;
    }
    return child;
  }

  bool Report(std::int64_t counter) { return counter % 1000 != 0 || visitor_.Progress(counter); }

  // `point` is a point of the walk over the top `level` digits; `start` marks the counter 0,
  // where the walk begins without a step.
  bool Visit(int level, std::int64_t point, const Prefix& prefix, bool start) {
    if (level == top_digits_) return Leaf(point, prefix.distinct, prefix.stoppers, start);
    const int position = digits_ - 1 - level;
    const int last = prefix.distinct ? 9 : std::countr_one(prefix.stoppers);
    if (level + 1 == top_digits_) {
      // The children are leaves, which need only whether their digits are distinct. The block
      // of their letters and this one may be ruled out at once: then only their reports are
      // made.
      const bool may_hold =
          !prefix.distinct || block_digits_ != kBlockDigits || visitor_.MayHold(kBlockDigits + 1);
      for (int digit = 0; digit <= last; ++digit) {
        const auto bit = static_cast<std::uint16_t>(1u << digit);
        const bool distinct = prefix.distinct && !(prefix.stoppers & bit) && may_hold;
        if (distinct) visitor_.Assign(position, digit);
        if (!Leaf(point * 10 + digit, distinct, static_cast<std::uint16_t>(prefix.stoppers | bit),
                  start && digit == 0)) {
          return false;
        }
      }
      return true;
    }
    for (int digit = 0; digit <= last; ++digit) {
      const Prefix child = Child(prefix, digit);
      // Below a repeat there are no candidates, so its digits need not be assigned.
      if (child.distinct) visitor_.Assign(position, digit);
      if (!Visit(level + 1, point * 10 + digit, child, start && digit == 0)) return false;
    }
    return true;
  }

  // A point of the walk over the top digits: its report, then its block. `used` holds the top
  // digits when they are `distinct`.
  bool Leaf(std::int64_t point, bool distinct, std::uint16_t used, bool start) {
    if (!start && !Report(point * block_size_)) return false;
    if (distinct && visitor_.MayHold(block_digits_)) Block(used);
    return true;
  }

  // Every assignment of distinct digits to the low positions, in counter order.
  void Block(std::uint16_t used) {
    switch (block_digits_) {
      case 1:
        return BlockFrom<0>(used);
      case 2:
        return BlockFrom<1>(used);
      default:
        return BlockFrom<2>(used);
    }
  }

  template <int kPosition>
  void BlockFrom(std::uint16_t used) {
    // The free digits in ascending order, without testing the used ones one by one.
    for (unsigned free = ~used & kAllDigits; free != 0; free &= free - 1) {
      const int digit = std::countr_zero(free);
      visitor_.Assign(kPosition, digit);
      if constexpr (kPosition == 0) {
        visitor_.Candidate();
      } else if ((kPosition == 1 && digits_ == 10) || visitor_.MayHold(kPosition)) {
        // With ten letters the block of the lowest one holds a single candidate, which its own
        // verdict tells for no more than a block check: it is not asked about.
        BlockFrom<kPosition - 1>(static_cast<std::uint16_t>(used | (1u << digit)));
      }
    }
  }

  static constexpr unsigned kAllDigits = (1u << 10) - 1;
  static constexpr int kBlockDigits = static_cast<int>(kWalkBlockLetters);

  const int digits_;
  const int block_digits_;
  const int top_digits_;
  Visitor& visitor_;
  std::int64_t block_size_ = 1;
};

}  // namespace tsifroslov
