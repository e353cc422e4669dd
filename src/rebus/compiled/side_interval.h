// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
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

  // False when no candidate of the block can hold. The check costs about what two candidates
  // cost, so it is made only where it pays: never for blocks of fewer candidates than that,
  // and for only one block in kSparseStride while the last kWindow checks of that size passed
  // over too few candidates to pay for themselves (a check that is not made lets the block
  // through, which is always sound).
  bool MayHold(const RebusPlan& plan, std::size_t count, const std::array<int, kMaxLetters>& digits,
               const std::uint64_t* mantissas) const {
    const auto index = static_cast<int>(count);
    if (!At(worth_checking_, index)) return true;
    Yield& yield = At(yields_, index);
    if (yield.sparse && ++yield.skipped % kSparseStride != 0) return true;
    const bool may_hold = SidesMayMeet(plan, count, digits, mantissas);
    if (!may_hold) yield.passed_over += At(block_candidates_, index);
    if (++yield.checks == kWindow) {
      yield.sparse = yield.passed_over < kCheckCost * kWindow;
      yield.checks = 0;
      yield.passed_over = 0;
    }
    return may_hold;
  }

  // The check itself, for blocks of any size.
  bool SidesMayMeet(const RebusPlan& plan, std::size_t count,
                    const std::array<int, kMaxLetters>& digits,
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
  std::size_t letter_count_ = 0;
  // By number, ordered by letter: where the letters stand in the numbers with mantissas.
  std::vector<std::vector<Place>> places_;
  static constexpr long kCheckCost = 2;  // in candidates
  static constexpr long kWindow = 64;
  static constexpr long kSparseStride = 16;

  // What the last checks of one block size gained.
  struct Yield {
    long checks = 0;
    long passed_over = 0;  // candidates in the blocks ruled out
    bool sparse = false;
    long skipped = 0;
  };

  // By count of low letters: how many candidates their blocks hold, and whether that is enough
  // to pay for the check.
  std::array<long, kMaxLetters + 1> block_candidates_{};
  std::array<bool, kMaxLetters + 1> worth_checking_{};
  // Changed by the checks: the walk's own bookkeeping of what they gain, not part of the plan.
  mutable std::array<Yield, kMaxLetters + 1> yields_{};
};

}  // namespace tsifroslov::compiled
