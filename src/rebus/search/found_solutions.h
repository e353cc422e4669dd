// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "rebus/search/search_share.h"

namespace tsifroslov {

// Where a search puts the counters it finds (digit j of letter j, units first, in any order).
// It holds at most `limit` of them and allows the search `steps` steps (or more until it has
// found a given number), and may give it until a point in time: a search that finds more, that
// takes more steps, that is asked to stop, that runs past that time, or that cannot list the
// solutions one by one is to end at once, and `Ending` says why.
class FoundSolutions {
 public:
  using Clock = std::chrono::steady_clock;
  // When a search that was to end by a time may end instead, asked once the clock has passed
  // that time, with the share of the search behind it where the search keeps one.
  using Later = std::function<Clock::time_point(std::optional<double> share_done)>;
  enum class Ending { kComplete, kTooMany, kTooLong, kStopped, kGaveUp, kPastTime };

  static constexpr std::int64_t kEveryStep = std::numeric_limits<std::int64_t>::max();
  // Steps between two looks at the clock, where a search has a time: a small part of a
  // microsecond each, a clock read costs tens of nanoseconds.
  static constexpr std::int64_t kStepsBetweenClockReads = 4096;

  explicit FoundSolutions(std::size_t limit, std::stop_token stop = {})
      : limit_(limit), stop_(std::move(stop)) {}

  // Whether the search is to end now; looked at on every step of a search, which it counts.
  bool Done() {
    // One count for both: an ended search also finds its steps gone.
    if (--steps_left_ < 0) return PastSteps();
    return stop_.stop_requested();
  }

  void Add(std::int64_t counter) {
    if (counters_.size() == limit_) {
      too_many_ = true;
      End();
      return;
    }
    counters_.push_back(counter);
    if (past_steps_ && counters_.size() >= fewest_) {
      too_long_ = true;
      End();
    }
  }

  // The search cannot list the solutions one by one (a value allows too many numbers).
  void GiveUp() {
    gave_up_ = true;
    End();
  }

  Ending ending() const {
    if (gave_up_) return Ending::kGaveUp;
    if (past_time_) return Ending::kPastTime;
    if (too_many_) return Ending::kTooMany;
    if (too_long_) return Ending::kTooLong;
    // A stop may have cut the search short anywhere.
    return stop_.stop_requested() ? Ending::kStopped : Ending::kComplete;
  }

  std::vector<std::int64_t>& counters() { return counters_; }
  const std::vector<std::int64_t>& counters() const { return counters_; }

  // The steps the last search took (those looked at after it had to end included).
  std::int64_t steps() const { return steps_counted_ + (steps_armed_ - steps_left_); }

  // Empty again for the next search, which may hold `limit` and take `steps` steps, or more
  // until it has found `fewest`; the stop request is kept.
  void Clear(std::size_t limit, std::int64_t steps = kEveryStep, std::size_t fewest = 0) {
    limit_ = limit;
    steps_ = steps;
    steps_armed_ = steps_left_ = steps;
    steps_counted_ = 0;
    fewest_ = fewest;
    past_steps_ = false;
    end_by_.reset();
    later_ = nullptr;
    share_ = nullptr;
    counters_.clear();
    too_many_ = too_long_ = gave_up_ = past_time_ = ended_ = false;
  }

  // After `Clear`: the search is to end (kPastTime) once the clock has passed `time`, looked at
  // every `kStepsBetweenClockReads` steps, unless `later`, asked then, gives a time still ahead.
  void EndBy(Clock::time_point time, Later later = {}) {
    end_by_ = time;
    later_ = std::move(later);
    steps_counted_ += steps_armed_ - steps_left_;
    Arm();
  }

  // The search keeps `share` up to date from now until it ends (or the next `Clear`); none where
  // it no longer does.
  void Follow(const SearchShare* share) { share_ = share; }
  // The share of the search behind it, where it keeps one.
  std::optional<double> ShareDone() const {
    if (share_ == nullptr) return std::nullopt;
    return share_->Done();
  }

 private:
  // The steps counted so far, and none left: the next `Done` says so.
  void End() {
    ended_ = true;
    steps_counted_ += steps_armed_ - steps_left_;
    steps_armed_ = steps_left_ = 0;
  }
  // An ended search, one past its time, or one past its steps: that one ends once it has found
  // `fewest_` (here or in `Add`).
  bool PastSteps() {
    steps_counted_ += steps_armed_ - steps_left_;
    if (!ended_ && end_by_ && Clock::now() >= *end_by_) {
      if (later_) end_by_ = std::exchange(later_, nullptr)(ShareDone());
      if (Clock::now() >= *end_by_) past_time_ = ended_ = true;
    }
    if (!ended_ && !past_steps_ && steps_counted_ >= steps_) {
      past_steps_ = true;
      if (counters_.size() >= fewest_) too_long_ = ended_ = true;
    }
    if (ended_) {
      steps_armed_ = steps_left_ = 0;
    } else {
      Arm();
    }
    return ended_ || stop_.stop_requested();
  }
  // The steps until the next look: at the end of the steps allowed, or at the next clock read.
  void Arm() {
    std::int64_t steps =
        past_steps_ ? kEveryStep : std::max<std::int64_t>(steps_ - steps_counted_, 0);
    if (end_by_) steps = std::min(steps, kStepsBetweenClockReads);
    steps_armed_ = steps_left_ = steps;
  }

  std::size_t limit_;
  std::stop_token stop_;
  std::vector<std::int64_t> counters_;
  // Steps left before `PastSteps`, from `steps_armed_`, after `steps_counted_` before that.
  std::int64_t steps_ = kEveryStep;
  std::int64_t steps_armed_ = kEveryStep;
  std::int64_t steps_left_ = kEveryStep;
  std::int64_t steps_counted_ = 0;
  std::size_t fewest_ = 0;
  bool past_steps_ = false;
  std::optional<Clock::time_point> end_by_;
  Later later_;
  const SearchShare* share_ = nullptr;
  bool too_many_ = false;
  bool too_long_ = false;
  bool gave_up_ = false;
  bool past_time_ = false;
  bool ended_ = false;
};

}  // namespace tsifroslov
