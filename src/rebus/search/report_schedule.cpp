// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/report_schedule.h"

#include <array>
#include <bit>
#include <optional>

namespace tsifroslov {

namespace {

// What decides a point's children: as in digit_walk.h, the digits that a lower digit may repeat
// before the pair search reaches the point's own repeat, and for each the ones above it.
struct Prefix {
  bool distinct = true;
  std::uint16_t stoppers = 0;
  std::array<std::uint16_t, 10> above{};
};

Prefix Child(const Prefix& prefix, int digit) {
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

int LastChildDigit(const Prefix& prefix) {
  return prefix.distinct ? 9 : std::countr_one(prefix.stoppers);
}

// The least point of depth `depth` at or above `target` (given by its digits, the top one first)
// below the node `point`; `tight` while the node's digits equal the target's.
std::optional<std::int64_t> Descend(int level, int depth, std::int64_t point, const Prefix& prefix,
                                    const std::array<int, 10>& target, bool tight) {
  if (level == depth) return point;
  const int first = tight ? target[static_cast<std::size_t>(level)] : 0;
  for (int digit = first; digit <= LastChildDigit(prefix); ++digit) {
    if (auto found = Descend(level + 1, depth, point * 10 + digit, Child(prefix, digit), target,
                             tight && digit == first)) {
      return found;
    }
  }
  return std::nullopt;
}

}  // namespace

ReportSchedule::ReportSchedule(int letters) {
  if (letters < 3) return;
  top_digits_ = letters - 3;
  end_ = 1000;
  for (int i = 0; i < top_digits_; ++i) end_ *= 10;
}

std::int64_t ReportSchedule::FirstAtOrAfter(std::int64_t position) const {
  // Point 0 is where the walk starts, without a report.
  const std::int64_t least_point = position <= 1000 ? 1 : (position + 999) / 1000;
  if (least_point * 1000 >= end_) return end_;
  std::array<int, 10> target{};
  std::int64_t rest = least_point;
  for (int level = top_digits_; level-- > 0; rest /= 10) {
    target[static_cast<std::size_t>(level)] = static_cast<int>(rest % 10);
  }
  const std::optional<std::int64_t> point = Descend(0, top_digits_, 0, Prefix{}, target, true);
  return point ? *point * 1000 : end_;
}

}  // namespace tsifroslov
