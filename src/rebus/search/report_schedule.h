// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tsifroslov {

// The progress positions that the literal counter walk reports for n letters, and which of them
// an output that asks for fewer reports receives.
//
// The walk reports 1000 times each point of the walk over its top n - 3 digits except the first
// (digit_walk.h derives this), then the end, 10^n; fewer than three letters give no report. The
// points form a tree: a point whose digits are distinct has the children 10h ... 10h + 9, a point
// with a repeat has 10h ... 10h + x, x being the smallest digit that no position above its
// repeat holds. Every point has the child 10h, so the first point at or after a value is found
// by one descent.
class ReportSchedule {
 public:
  explicit ReportSchedule(int letters);

  // The end of the walk, reported last; 0 when the walk reports nothing.
  std::int64_t End() const { return end_; }
  // The first reported position at or after `position`, or End() when there is none before it.
  std::int64_t FirstAtOrAfter(std::int64_t position) const;

 private:
  int top_digits_ = 0;
  std::int64_t end_ = 0;
};

// Which reports reach an output that asks for at least `spacing` between them: a report is
// passed when it lies at least `spacing` past the last one passed (the first, past 0), or when
// it is the walk's last. A spacing of at most 1000 passes every report.
class ReportThinning {
 public:
  ReportThinning(std::int64_t spacing, std::int64_t end) : spacing_(spacing), end_(end) {}

  bool PassesEvery() const { return spacing_ <= 1000; }
  // The smallest position that would be passed next.
  std::int64_t NextDue() const { return last_ > end_ - spacing_ ? end_ : last_ + spacing_; }
  // Whether the report at `position`, the next of the walk, is passed; remembers it if so.
  bool Passes(std::int64_t position) {
    if (position < NextDue() && position != end_) return false;
    last_ = position;
    return true;
  }

 private:
  std::int64_t spacing_;
  std::int64_t end_;
  std::int64_t last_ = 0;
};

}  // namespace tsifroslov
