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

  // False when no candidate of the block can hold. The check costs about what a few
  // candidates cost, so blocks of fewer candidates are let through without it.
  bool MayHold(const RebusPlan& plan, std::size_t count, const std::array<int, kMaxLetters>& digits,
               const std::uint64_t* mantissas) const {
    return !At(worth_checking_, static_cast<int>(count)) ||
           SidesMayMeet(plan, count, digits, mantissas);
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
  // By count of low letters: whether their blocks hold enough candidates to pay for the check.
  std::array<bool, kMaxLetters + 1> worth_checking_{};
};

}  // namespace tsifroslov::compiled
