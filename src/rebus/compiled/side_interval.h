// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rebus/compiled/enclosure.h"
#include "rebus/compiled/rebus_plan.h"

namespace tsifroslov::compiled {

// Tells, for a rebus whose sides are computed by values, when no candidate of a block of the
// walk can hold: the letters from `count` on keep their digits, and the low letters take
// distinct digits that those do not hold. Each low letter then lies between the least and the
// greatest free digit, each side's value in an enclosure computed over its shape (enclosure.h),
// and sides whose enclosures do not meet are unequal for every candidate that does not fail:
// as doubles, and exactly, since each enclosure holds both.
class SideIntervals {
 public:
  SideIntervals() = default;
  // `letter_count` is the length of the walk's letter list.
  SideIntervals(const RebusPlan& plan, std::size_t letter_count);

  // False when no candidate of the block can hold; true also where the check is not made.
  // It costs about what two candidates cost, so it is never made for blocks of fewer; for the
  // others it is made or not by the walk's own measure of which runs faster (see `Trial`).
  bool MayHold(const RebusPlan& plan, std::size_t count, const std::array<int, kMaxLetters>& digits,
               const std::uint64_t* mantissas) const;

  // The enclosures of the two sides over the block.
  struct Sides {
    Enclosure left;
    Enclosure right;
  };
  Sides Enclose(const RebusPlan& plan, std::size_t count,
                const std::array<int, kMaxLetters>& digits, const std::uint64_t* mantissas) const;

  // A letter's place in a tracked number.
  struct Place {
    int letter = 0;
    std::uint64_t weight = 0;
  };

 private:
  // The check itself, for blocks of any size.
  bool SidesMayMeet(const RebusPlan& plan, std::size_t count,
                    const std::array<int, kMaxLetters>& digits,
                    const std::uint64_t* mantissas) const;

  // An outer term of a side computed by values, with its enclosures over the blocks of each size
  // that it was computed for. The enclosure depends only on the digits of the term's letters
  // above the block and, where the block holds one of its letters, on the least and the greatest
  // free digit. Those come back again and again as the letters that the term does not hold
  // change (a root of a low letter, `D^(1/B)`, has one enclosure for each digit of `D` and pair
  // of ends), so each size keeps kKeptBySize of them, one slot for each key's hash: most terms,
  // and their powers most of all, are read back instead of computed again.
  static constexpr std::size_t kKeptBits = 8;
  static constexpr std::size_t kKeptBySize = std::size_t{1} << kKeptBits;
  struct KeptTerm {
    Range range;
    // By block size: the parts of `Key` that the enclosure depends on.
    std::array<std::uint64_t, kMaxLetters + 1> masks{};
    struct Kept {
      std::uint64_t key = ~std::uint64_t{0};  // no key: digits never fill a nibble
      Enclosure value;
    };
    // By block size, kKeptBySize slots laid out at the first block of that size.
    std::array<std::vector<Kept>, kMaxLetters + 1> kept;
  };
  class BlockEnclosure;
  // A side's enclosure over the block, its kept terms read back where their keys match: `key`
  // holds every digit in a nibble of its own, letter j at nibble j, and the least and the
  // greatest free digit at nibbles 10 and 11.
  Enclosure KeptSide(const BlockEnclosure& block, const SidePlan& side, bool right,
                     std::size_t count, std::uint64_t key) const;

  std::size_t letter_count_ = 0;
  // By number, ordered by letter: where the letters stand in the numbers with mantissas.
  std::vector<std::vector<Place>> places_;
  // The outer terms of the left side, then the right's, from `right_terms_` on; a linear side
  // has none.
  mutable std::vector<KeptTerm> terms_;
  std::size_t right_terms_ = 0;
  static constexpr long kCheckCost = 2;  // in candidates

  // Whether checking the blocks of one size pays, found by timing: even where it rules out many
  // blocks the candidates that are left may cost more each (the evaluator's extended powers run
  // slower once they no longer follow the walk's regular order), so the walk times windows of
  // kWindow blocks with the check and without, keeps the faster way and tries the other again
  // every kProbeEvery windows. Only the speed depends on it: a block let through unchecked is
  // still tried candidate by candidate.
  struct Trial {
    static constexpr int kWindow = 128;
    static constexpr int kProbeEvery = 64;

    bool checking = true;
    int blocks = 0;  // in the current window
    long windows = 0;
    std::chrono::steady_clock::time_point start;
    // The last window's time without the check and with it; negative until timed.
    std::array<std::chrono::steady_clock::duration::rep, 2> cost{-1, -1};

    void EndWindow();
  };

  // By count of low letters: whether their blocks hold enough candidates to pay for the check.
  std::array<bool, kMaxLetters + 1> worth_checking_{};
  // Changed by the checks: the walk's own timing, not part of the plan.
  mutable std::array<Trial, kMaxLetters + 1> trials_{};
};

}  // namespace tsifroslov::compiled
