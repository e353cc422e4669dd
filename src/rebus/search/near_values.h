// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tsifroslov {

// Sorted doubles grouped by the interval of a given width that holds them, a group found by a
// hash of its interval: a range of values far narrower than the width lies within one interval
// but where it crosses an interval's end, where the values are halved for instead. Quicker than
// halving for every range, whose steps the processor cannot foresee.
class NearValues {
 public:
  // Over `values`, sorted, which must stay as they are while the index is used; without a
  // finite positive `width`, every range is halved for.
  void Build(const std::vector<double>& values, double width) {
    values_ = &values;
    slots_.clear();
    inverse_ = width > 0 ? 1 / width : 0;
    if (!(inverse_ > 0 && inverse_ < kLargestInterval)) return;
    std::size_t groups = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i == 0 || Interval(values[i]) != Interval(values[i - 1])) ++groups;
    }
    std::size_t size = 16;
    while (size < 2 * groups) size *= 2;
    mask_ = size - 1;
    slots_.assign(size, Slot{});
    for (std::size_t i = 0; i < values.size();) {
      const double interval = Interval(values[i]);
      std::size_t end = i + 1;
      while (end < values.size() && Interval(values[end]) == interval) ++end;
      if (std::fabs(interval) < kLargestInterval) {
        const auto key = static_cast<std::int64_t>(interval);
        std::size_t at = Hash(key);
        while (slots_[at].end != 0) at = (at + 1) & mask_;
        slots_[at] = {key, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end)};
      }
      i = end;
    }
  }

  // Positions [first, last) of the values that holds every one within [lo, hi] and perhaps some
  // near them, which the caller tells apart.
  std::pair<std::size_t, std::size_t> Around(double lo, double hi) const {
    // Rounding multiplies monotonically: every value between lo and hi lies in their interval.
    const double interval = Interval(lo);
    if (!slots_.empty() && interval == Interval(hi) && std::fabs(interval) < kLargestInterval) {
      const auto key = static_cast<std::int64_t>(interval);
      for (std::size_t at = Hash(key);; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.end == 0) return {0, 0};
        if (slot.key == key) return {slot.first, slot.end};
      }
    }
    const std::vector<double>& values = *values_;
    return {static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), lo) -
                                     values.begin()),
            static_cast<std::size_t>(std::upper_bound(values.begin(), values.end(), hi) -
                                     values.begin())};
  }

 private:
  struct Slot {
    std::int64_t key = 0;
    std::uint32_t first = 0;
    std::uint32_t end = 0;  // 0: empty, as no group ends before its first value
  };
  // Intervals beyond are not hashed: their numbers would not fit 64 bits.
  static constexpr double kLargestInterval = 0x1p62;

  double Interval(double value) const { return std::floor(value * inverse_); }
  std::size_t Hash(std::int64_t key) const {
    return (static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15u >> 32) & mask_;
  }

  const std::vector<double>* values_ = nullptr;
  double inverse_ = 0;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace tsifroslov
