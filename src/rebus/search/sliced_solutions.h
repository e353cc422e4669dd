// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "rebus/search/digit_choices.h"
#include "rebus/search/found_solutions.h"

namespace tsifroslov {

// The counters that a search finds, in increasing order, found one slice of the counter range at
// a time: the first come out long before the search has gone through the range, and only one
// slice's are held.
//
// A slice is the counters whose top letters (the highest counter digits) have given distinct
// digits, searched whole with those letters fixed. The whole range is the first slice, so a
// rebus with few solutions is searched once, as without slices. A slice with more than `limit`
// solutions (its search ends at the first beyond) is split, by its next letters, into the least
// slices of at most `limit` candidates, taken in counter order; a slice whose letters above the
// lowest three are all fixed is never split, since it holds at most 720 candidates. So every
// slice but the first begins where the walk makes a progress report, and at most
// max(limit, 720) counters are held. A slice that the search cannot list (it gave up) is split
// the same way and its parts list every candidate: the rebus's verdict sorts them. Where nearly
// every candidate holds, searching costs more than trying each: after a slice in which at least
// half the candidates (and at least 256) may hold, the stream ends by handing the rest of the
// range over to be tried candidate by candidate, as the walk does.
//
// A search may also take long for many solutions (pruning that cannot start before the last
// letters are set), and the first counters would then come only at the end of the first slice.
// So a search is allowed `steps` steps, or as many as all searches so far took if that is more.
// One that takes more is ended and its slice split by one more letter once it has found 256
// solutions (or `limit`, if less), and from then on any search that takes more is: fewer lines
// come soon enough at the end of the search, and a fixed letter can make a search repeat its
// work below that letter, so that slices cost more than one search. The first counters then
// come after a few bounded searches, later searches grow with the run, and a quick search or a
// long one with few solutions is still one search of the whole range. A slice of the lowest
// three letters is searched without a bound.
class SlicedSolutions {
 public:
  // Adds the counters within `choices` that may hold to `found`, in any order.
  using Search = std::function<void(const DigitChoices& choices, FoundSolutions& found)>;

  // Few enough that the first slice of a run with millions of solutions is found and written in
  // about a millisecond, many enough that a ten-letter run needs at most 720 slices.
  static constexpr std::size_t kLimit = 16384;
  // A few milliseconds of a search: over a hundred times the steps of the sums of eight to ten
  // letters, which are searched whole as before.
  static constexpr std::int64_t kSteps = 200000;

  enum class Step {
    kFound,      // the next counter
    kNoneBelow,  // no counter is left below the position
    kStopped,    // a stop request ended a search
    kGaveUp,     // (only from Start) the search cannot list the first slice that it met
    kPastTime,   // (only from Start) a search ran past the time Start gave it
    kTryEach,    // every candidate from `counter` on is to be tried: nothing more comes
  };

  // Over `letters` letters, each within `choices`; `stop` ends a search under way.
  SlicedSolutions(Search search, std::size_t letters, const DigitChoices& choices,
                  std::stop_token stop, std::size_t limit = kLimit, std::int64_t steps = kSteps);

  // Before the first Next: searches up to the first slice whose counters it can hold. kGaveUp
  // when a search could not list a slice before that, kPastTime when one ran past `end_by` and
  // past what `later` then gave (`FoundSolutions::EndBy`; nothing has been handed out, so the
  // run may still walk instead), kStopped when a stop request ended a search, kNoneBelow
  // otherwise. Later, once the clock has passed both, the slices not yet searched, and the one
  // whose search it ends, are tried candidate by candidate instead (kTryEach), as the walk would;
  // so are they once `end_by` has passed and the searches after `Start` have taken longer to
  // reach a slice than the walk would, at the walk's own pace over the counter range.
  Step Start(std::optional<FoundSolutions::Clock::time_point> end_by = std::nullopt,
             FoundSolutions::Later later = {});

  // The next counter when it lies below `position` (kFound, in `counter`). The slices that begin
  // at or below `position` are searched first, so that a stop request that ends one of those
  // searches is met before the walk's report at `position`. In a dense run, once the counters
  // held are handed out: kTryEach, from the first counter of the next slice.
  Step Next(std::int64_t position, std::int64_t& counter);

  // Whether the run was found dense: nearly every candidate left may hold.
  bool Dense() const { return dense_; }

  // The counters held now, those of one slice: at most max(limit, 720).
  std::size_t HeldCount() const { return found_.counters().size(); }

 private:
  struct Slice {
    std::size_t fixed = 0;  // the top letters fixed
    // Split down to this many fixed letters before it is searched or listed.
    std::size_t depth = 0;
    bool list = false;  // list every candidate instead of searching
    DigitChoices choices;
    std::int64_t first = 0;
  };

  // Takes the next pending slice: its counters held (kFound), or its parts pending in its place.
  Step SearchNext();
  // Pending in its place: its parts with one more letter fixed.
  void Split(const Slice& slice);
  // Every candidate of the slice, in counter order.
  void ListCandidates(const Slice& slice);
  bool Lowest(std::size_t fixed) const { return fixed + 3 >= letters_; }
  // Whether the searches have taken as long as the walk would over the whole range, or longer
  // than it would to reach `from` (`Start`).
  bool WalkIsQuicker(std::int64_t from) const;
  // The fewest fixed letters, more than `fixed`, that leave at most `limit` candidates.
  std::size_t DepthBelowLimit(std::size_t fixed) const;

  Search search_;
  std::size_t letters_;
  std::size_t limit_;
  std::int64_t steps_;
  // The steps of every search so far.
  std::int64_t spent_ = 0;
  // A search has ended for its steps.
  bool many_lines_ = false;
  bool started_ = false;
  // When the searches are to end until started, and when the rest is tried after.
  std::optional<FoundSolutions::Clock::time_point> end_by_;
  FoundSolutions::Later later_;
  FoundSolutions::Clock::time_point began_;
  FoundSolutions::Clock::time_point started_at_;  // when `Start` ended
  // The next slice last.
  std::vector<Slice> pending_;
  // The counters of the slice held, in increasing order from `next_` on.
  FoundSolutions found_;
  std::size_t next_ = 0;
  // The last search found the run dense.
  bool dense_ = false;
};

}  // namespace tsifroslov
