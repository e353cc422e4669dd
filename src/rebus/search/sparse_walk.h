// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "rebus/search/progress_reporter.h"
#include "rebus/search/report_schedule.h"
#include "rebus/walk_block.h"

namespace tsifroslov {

// The candidates of the counter walk (digit_walk.h) for an output that takes only some of the
// reports: only the points with distinct top digits are visited, since the others hold no
// candidate, and the reports that the output takes are found in the schedule and made where the
// walk would make them, each before the candidates at and above its position.
//
// The visitor provides Assign, Candidate and MayHold as for DigitWalk; MayHold is also asked
// about the block of one letter more, above the blocks' points.
template <typename Visitor>
class SparseWalk {
 public:
  SparseWalk(int digits, Visitor& visitor, ProgressReporter& reporter)
      : digits_(digits),
        block_digits_(digits < kBlockDigits ? digits : kBlockDigits),
        top_digits_(digits - block_digits_),
        schedule_(digits),
        visitor_(visitor),
        reporter_(reporter) {
    for (int i = 0; i < block_digits_; ++i) block_size_ *= 10;
    next_report_ = schedule_.End() == 0 ? kNone : schedule_.FirstAtOrAfter(reporter_.NextDue());
  }

  // False when a stop was requested.
  bool Run() { return Top(0, 0, 0) && ReportThrough(schedule_.End()); }

 private:
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  static constexpr unsigned kAllDigits = (1u << 10) - 1;
  static constexpr int kBlockDigits = static_cast<int>(kWalkBlockLetters);

  // Makes the reports taken at or below `position`.
  bool ReportThrough(std::int64_t position) {
    while (next_report_ <= position) {
      const std::int64_t report = next_report_;
      if (!reporter_.Report(report)) return false;
      next_report_ =
          report == schedule_.End() ? kNone : schedule_.FirstAtOrAfter(reporter_.NextDue());
    }
    return true;
  }

  bool Top(int level, std::int64_t point, std::uint16_t used) {
    if (level == top_digits_) {
      if (!ReportThrough(point * block_size_)) return false;
      if (visitor_.MayHold(block_digits_)) Block(used);
      return true;
    }
    // Above the blocks' points, the block of their letters and the next one may be ruled out
    // at once; the reports it holds are made by the next point, before any candidate.
    if (level + 1 == top_digits_ && block_digits_ == kBlockDigits &&
        !visitor_.MayHold(kBlockDigits + 1)) {
      return true;
    }
    const int position = digits_ - 1 - level;
    for (unsigned free = ~used & kAllDigits; free != 0; free &= free - 1) {
      const int digit = std::countr_zero(free);
      visitor_.Assign(position, digit);
      if (!Top(level + 1, point * 10 + digit, static_cast<std::uint16_t>(used | (1u << digit)))) {
        return false;
      }
    }
    // The points with a repeat below this one hold no candidate but may hold reports; the
    // next point with distinct digits (or the end) makes them.
    return true;
  }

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

  const int digits_;
  const int block_digits_;
  const int top_digits_;
  const ReportSchedule schedule_;
  Visitor& visitor_;
  ProgressReporter& reporter_;
  std::int64_t block_size_ = 1;
  std::int64_t next_report_ = kNone;
};

}  // namespace tsifroslov
