// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stop_token>
#include <utility>
#include <vector>

namespace tsifroslov {

// Where a search puts the counters it finds (digit j of letter j, units first, in any order).
// It holds at most `limit` of them and allows the search `steps` steps (or more until it has
// found a given number): a search that finds more, that takes more steps, that is asked to
// stop, or that cannot list the solutions one by one is to end at once, and `Ending` says why.
class FoundSolutions {
 public:
  enum class Ending { kComplete, kTooMany, kTooLong, kStopped, kGaveUp };

  static constexpr std::int64_t kEveryStep = std::numeric_limits<std::int64_t>::max();

  explicit FoundSolutions(std::size_t limit, std::stop_token stop = {})
      : limit_(limit), stop_(std::move(stop)) {}

  // Whether the search is to end now; looked at on every step of a search, which it counts.
  bool Done() {
    if (--steps_left_ < 0) OutOfSteps();
    return ended_ || stop_.stop_requested();
  }

  void Add(std::int64_t counter) {
    if (counters_.size() == limit_) {
      too_many_ = ended_ = true;
      return;
    }
    counters_.push_back(counter);
  }

  // The search cannot list the solutions one by one (a value allows too many numbers).
  void GiveUp() { gave_up_ = ended_ = true; }

  Ending ending() const {
    if (gave_up_) return Ending::kGaveUp;
    if (too_many_) return Ending::kTooMany;
    if (too_long_) return Ending::kTooLong;
    // A stop may have cut the search short anywhere.
    return stop_.stop_requested() ? Ending::kStopped : Ending::kComplete;
  }

  std::vector<std::int64_t>& counters() { return counters_; }
  const std::vector<std::int64_t>& counters() const { return counters_; }

  // The steps the last search took (those looked at after it had to end included).
  std::int64_t steps() const { return steps_allowed_ - steps_left_ + steps_over_; }

  // Empty again for the next search, which may hold `limit` and take `steps` steps, or more
  // until it has found `fewest`; the stop request is kept.
  void Clear(std::size_t limit, std::int64_t steps = kEveryStep, std::size_t fewest = 0) {
    limit_ = limit;
    steps_allowed_ = steps_left_ = steps;
    steps_over_ = 0;
    fewest_ = fewest;
    counters_.clear();
    too_many_ = too_long_ = gave_up_ = ended_ = false;
  }

 private:
  // Past its steps, a search that has not found `fewest_` looks at the count on every step.
  void OutOfSteps() {
    steps_over_ -= steps_left_;
    steps_left_ = 0;
    if (counters_.size() >= fewest_) too_long_ = ended_ = true;
  }

  std::size_t limit_;
  std::stop_token stop_;
  std::vector<std::int64_t> counters_;
  std::int64_t steps_allowed_ = kEveryStep;
  std::int64_t steps_left_ = kEveryStep;
  std::int64_t steps_over_ = 0;
  std::size_t fewest_ = 0;
  bool too_many_ = false;
  bool too_long_ = false;
  bool gave_up_ = false;
  bool ended_ = false;
};

}  // namespace tsifroslov
