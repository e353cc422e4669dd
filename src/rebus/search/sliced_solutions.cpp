// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/sliced_solutions.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <utility>

#include "rebus/powers_of_ten.h"

namespace tsifroslov {

namespace {

constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, 11>();

// The most candidates of a slice whose letters above the lowest three are fixed: 10 * 9 * 8.
constexpr std::size_t kLowestSliceCandidates = 720;
// The solutions that a search has found by the end of its steps in a run whose first lines are
// worth having early (or a slice's limit, if less): fewer lines come soon enough at the end of
// the search.
constexpr std::size_t kManyLines = 256;
// The fewest solutions of a slice that shows a run dense: a few of a small slice do not.
constexpr std::size_t kFewestDense = 256;

// At most this many assignments of distinct digits to the letters that `fixed` leaves free.
std::size_t CandidatesAtMost(std::size_t letters, std::size_t fixed) {
  std::size_t count = 1;
  for (std::size_t j = fixed; j < letters; ++j) count *= 10 - j;
  return count;
}

}  // namespace

SlicedSolutions::SlicedSolutions(Search search, std::size_t letters, const DigitChoices& choices,
                                 std::stop_token stop, std::size_t limit, std::int64_t steps)
    : search_(std::move(search)),
      letters_(letters),
      limit_(limit),
      steps_(steps),
      found_(limit, std::move(stop)) {
  pending_.push_back(Slice{0, 0, false, choices, 0});
}

SlicedSolutions::Step SlicedSolutions::Start(
    std::optional<FoundSolutions::Clock::time_point> end_by, FoundSolutions::Later later) {
  end_by_ = end_by;
  later_ = std::move(later);
  began_ = FoundSolutions::Clock::now();
  while (!pending_.empty()) {
    const Step step = SearchNext();
    if (step == Step::kStopped || step == Step::kGaveUp || step == Step::kPastTime) return step;
    if (step == Step::kFound) break;
  }
  started_ = true;
  started_at_ = FoundSolutions::Clock::now();
  return Step::kNoneBelow;
}

SlicedSolutions::Step SlicedSolutions::Next(std::int64_t position, std::int64_t& counter) {
  while (next_ == found_.counters().size()) {
    if (pending_.empty()) return Step::kNoneBelow;
    if (dense_ || WalkIsQuicker(pending_.back().first)) {
      counter = pending_.back().first;
      pending_.clear();
      return Step::kTryEach;
    }
    if (pending_.back().first > position) return Step::kNoneBelow;
    if (SearchNext() == Step::kStopped) return Step::kStopped;
  }
  const std::int64_t next = found_.counters()[next_];
  if (next >= position) return Step::kNoneBelow;
  counter = next;
  ++next_;
  return Step::kFound;
}

bool SlicedSolutions::WalkIsQuicker(std::int64_t from) const {
  if (!end_by_ || !later_) return false;
  const FoundSolutions::Clock::time_point now = FoundSolutions::Clock::now();
  if (now < *end_by_) return false;
  const FoundSolutions::Clock::time_point walk_end = later_(std::nullopt);
  if (now >= walk_end) return true;
  // The searches since the first slice have taken longer to reach `from` than the walk would:
  // those up to it, the race has judged already (a search that ends for too many solutions,
  // split into slices that each cost little, would otherwise look slow from the start).
  const double share = static_cast<double>(from) / static_cast<double>(kPowersOfTen[letters_]);
  return std::chrono::duration<double>(now - started_at_).count() >
         std::chrono::duration<double>(walk_end - began_).count() * share;
}

std::size_t SlicedSolutions::DepthBelowLimit(std::size_t fixed) const {
  std::size_t depth = fixed + 1;
  while (!Lowest(depth) && CandidatesAtMost(letters_, depth) > limit_) ++depth;
  return depth;
}

SlicedSolutions::Step SlicedSolutions::SearchNext() {
  Slice slice = pending_.back();
  pending_.pop_back();
  next_ = 0;
  found_.Clear(limit_);
  if (slice.fixed < slice.depth) {
    Split(slice);
    return Step::kNoneBelow;
  }
  const std::size_t candidates = CandidatesAtMost(letters_, slice.fixed);
  if (slice.list) {
    ListCandidates(slice);
    return Step::kFound;
  }
  if (Lowest(slice.fixed)) {
    found_.Clear(std::max(limit_, kLowestSliceCandidates));
  } else {
    // Until a search has ended for its steps, only a run with many lines is sliced for them.
    found_.Clear(limit_, std::max(steps_, spent_), many_lines_ ? 0 : std::min(kManyLines, limit_));
  }
  if (end_by_ && !later_) {
    if (!started_) found_.EndBy(*end_by_);
  } else if (end_by_) {
    // The search's share is the run's only where it searches the whole range.
    found_.EndBy(*end_by_, [this, whole = slice.fixed == 0](std::optional<double> share_done) {
      return later_(whole ? share_done : std::nullopt);
    });
  }
  search_(slice.choices, found_);
  spent_ += found_.steps();
  switch (found_.ending()) {
    case FoundSolutions::Ending::kComplete:
      std::sort(found_.counters().begin(), found_.counters().end());
      dense_ =
          found_.counters().size() >= kFewestDense && 2 * found_.counters().size() >= candidates;
      return Step::kFound;
    case FoundSolutions::Ending::kStopped:
      found_.Clear(limit_);
      return Step::kStopped;
    case FoundSolutions::Ending::kTooMany:
      slice.depth = DepthBelowLimit(slice.fixed);
      Split(slice);
      return Step::kNoneBelow;
    case FoundSolutions::Ending::kTooLong:
      many_lines_ = true;
      slice.depth = slice.fixed + 1;
      Split(slice);
      return Step::kNoneBelow;
    case FoundSolutions::Ending::kPastTime:
      found_.Clear(limit_);
      if (!started_) return Step::kPastTime;
      // The walk would be done by now: the slice is left pending for `Next` to hand it over,
      // with the rest, to be tried candidate by candidate.
      pending_.push_back(slice);
      return Step::kNoneBelow;
    case FoundSolutions::Ending::kGaveUp:
      if (!started_) {
        found_.Clear(limit_);
        return Step::kGaveUp;
      }
      slice.list = true;
      if (Lowest(slice.fixed) || candidates <= limit_) {
        ListCandidates(slice);
        return Step::kFound;
      }
      slice.depth = DepthBelowLimit(slice.fixed);
      Split(slice);
      return Step::kNoneBelow;
  }
  return Step::kNoneBelow;
}

void SlicedSolutions::Split(const Slice& slice) {
  found_.Clear(limit_);
  const std::size_t letter = letters_ - 1 - slice.fixed;
  // The parts in decreasing order, so that the first is taken next.
  for (unsigned digits = slice.choices.allowed[letter]; digits != 0;) {
    const int digit = 31 - std::countl_zero(digits);
    digits &= ~(1u << digit);
    pending_.push_back(Slice{slice.fixed + 1, slice.depth, slice.list,
                             slice.choices.Fixed(letter, digit),
                             slice.first + digit * kPowersOfTen[letter]});
  }
}

void SlicedSolutions::ListCandidates(const Slice& slice) {
  found_.Clear(limit_);
  std::vector<std::int64_t>& counters = found_.counters();
  const auto list = [&](auto& self, std::size_t above, unsigned used, std::int64_t counter) {
    if (above == 0) {
      counters.push_back(counter);
      return;
    }
    const std::size_t letter = above - 1;
    for (unsigned free = slice.choices.allowed[letter] & ~used; free != 0; free &= free - 1) {
      const int digit = std::countr_zero(free);
      self(self, letter, used | (1u << digit), counter + digit * kPowersOfTen[letter]);
    }
  };
  list(list, letters_, 0, 0);
}

}  // namespace tsifroslov
