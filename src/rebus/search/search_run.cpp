// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/search_run.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "rebus/digit_walk.h"
#include "rebus/powers_of_ten.h"
#include "rebus/search/column_search.h"
#include "rebus/search/leading_zero_letters.h"
#include "rebus/search/linear_search.h"
#include "rebus/search/linear_side_search.h"
#include "rebus/search/number_side_search.h"
#include "rebus/search/power_column_search.h"
#include "rebus/search/progress_reporter.h"
#include "rebus/search/quotient_search.h"
#include "rebus/search/report_schedule.h"
#include "rebus/search/split_search.h"
#include "rebus/search/tried_share.h"
#include "rebus/search/walk_estimate.h"
#include "rebus/solution_hand_over.h"
#include "rebus/walk_block.h"

namespace tsifroslov {

namespace {

constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, CompiledRebus::kMaxLetters + 1>();

// The solutions a slice holds, for each result that an output takes before it stops the run:
// a slice of a few times that many is searched about as quickly as a search ends, and most
// runs with so few solutions are still searched at once.
constexpr std::size_t kSliceSolutionsPerResultWanted = 4;

// Whether the walk's block check rules out nearly every block (at most one in 16 of a fixed
// sample), where the bounds' window can check them: the walk then passes over the blocks
// sooner than the power search finds its places where no side is a number or holds a sum
// (`AB^CD=EF^GH+IJ` 21 against 353 ms). Other searches are often quicker than such a walk
// (`AB/CD=EFG/HIJ` 9 against 21 ms), so they are not asked. The letters are left at 0, as the
// searches expect them.
bool WalkPassesOverNearlyEveryBlock(CompiledRebus& rebus, std::size_t letters) {
  const std::size_t low = std::min(letters, kWalkBlockLetters);
  if (letters <= low || !rebus.ChecksBlocksByBounds(low)) return false;
  constexpr int kSamples = 64;
  std::minstd_rand random(1);  // the same sample every run
  std::array<int, 10> digits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  int passed = 0;
  for (int sample = 0; sample < kSamples; ++sample) {
    std::shuffle(digits.begin(), digits.end(), random);
    for (std::size_t j = low; j < letters; ++j) rebus.Assign(j, digits[j]);
    if (rebus.MayHoldWithLowLetters(low)) ++passed;
  }
  for (std::size_t j = low; j < letters; ++j) rebus.Assign(j, 0);
  return passed * 16 <= kSamples;
}

// At most 5,040 assignments of the letters that the number-side search tries.
constexpr std::size_t kFewTriedLetters = 4;

// The search that fits the rebus, as the one operation a run needs of it, and whether it is to
// race the walk: only the sum search and the split search are nearly always quicker than
// walking.
struct FittingSearch {
  SlicedSolutions::Search search;
  bool races_the_walk = true;
};

// The first search that fits the rebus. The quotient search finds its places column by column,
// far sooner than reading a number off each value of the other side (`ABCDE/FG=HIJ` 0.7 against
// 80 ms). Reading one side as a number off the other's bounded value is quicker than the power
// search (column by column modulo powers of ten), powers or not (`AB^C+D^E=FGH` 2.3 against
// 5.8 ms, `AB^C+DE^F=GHIJ` 10 against 27), except where it tries few letters: it computes each
// of their values once, which the power search's columns outrun (`A^B*C^D=EFGH` 1.3 against
// 0.8 ms). Powers need the exact verdict: under the comparison of doubles, unequal whole numbers
// beyond 2^53 may hold. Where it applies, the power search is quicker than the integer search on
// sums and products; a sum against powers is quicker still with the sum-against-any-side
// search.
std::optional<FittingSearch> FirstFittingSearch(CompiledRebus& rebus, std::size_t letters,
                                                Equality equality, const DigitChoices& choices) {
  const auto bound = [&rebus](auto search) -> SlicedSolutions::Search {
    return [&rebus, search = std::move(search)](const DigitChoices& slice, FoundSolutions& found) {
      search.Find(rebus, slice, found);
    };
  };
  const auto fitting = [&bound](auto search) -> std::optional<FittingSearch> {
    return FittingSearch{bound(std::move(search))};
  };
  if (auto search = LinearSearch::From(rebus, letters)) {
    return FittingSearch{bound(std::move(*search)), false};
  }
  // The split search where it tries fewer assignments than the others do before their first
  // check (or than the number-side search does at all).
  std::optional<SplitSearch> split = SplitSearch::From(rebus, letters);
  const auto split_tries_fewer = [&split](std::int64_t tried) {
    return split && split->Assignments() < tried;
  };
  std::optional<QuotientSearch> quotients = QuotientSearch::From(rebus, letters);
  if (quotients && !split_tries_fewer(quotients->TriedBeforeFirstCheck())) {
    return fitting(std::move(*quotients));
  }
  std::optional<PowerColumnSearch> powers =
      equality == Equality::kExact ? PowerColumnSearch::From(rebus, letters) : std::nullopt;
  if (auto search = NumberSideSearch::From(rebus, letters);
      search && !split_tries_fewer(Arrangements(search->TriedLetters()))) {
    if (powers && powers->HasPowers() && search->TriedLetters() <= kFewTriedLetters) {
      return fitting(std::move(*powers));
    }
    return fitting(std::move(*search));
  }
  if (split && (!powers || split_tries_fewer(powers->TriedBeforeFirstCheck()))) {
    // Its assignments, at most a sixteenth of the candidates, cost a few of the walk's each:
    // it does not race, as its share behind it says little where its first branches hold more
    // values that meet (`AB/CD=EF/GH+I^J`: 6 ms, but ended for the walk's 10).
    return FittingSearch{bound(std::move(*split)), false};
  }
  if (powers && !powers->HasPowers()) return fitting(std::move(*powers));
  if (powers) {
    if (auto search = LinearSideSearch::From(rebus, letters)) return fitting(std::move(*search));
    if (WalkPassesOverNearlyEveryBlock(rebus, letters)) return std::nullopt;
    // Where no other search applies, a rebus with many solutions from the start of the counter
    // range is walked: the walk reaches them in order, so a run that stops early ends sooner.
    if (powers->TwoAmongTheFirst(choices)) return std::nullopt;
    return fitting(std::move(*powers));
  }
  if (auto search = ColumnSearch::From(rebus, letters)) return fitting(std::move(*search));
  if (auto search = LinearSideSearch::From(rebus, letters)) return fitting(std::move(*search));
  return std::nullopt;
}

// How long a search that may be slower than the walk runs before the walk's time is looked at:
// longer than most searches that end at once take, and than the look itself.
constexpr FoundSolutions::Clock::duration kQuickSearch = std::chrono::milliseconds(2);

// When a search that races the walk is to end, looked at `now`, once it has had `kQuickSearch`:
// by the walk's whole time `walk` after it `began`. Where it keeps the share of its work behind
// it, what is left of it at its pace so far is known too: if that takes longer than the walk, it
// ends at once (`A*B*C*D*E*F*G*H*I=J`: its search needs 7 walks, `a/bc+d/ef+g/hi=1` 3); if not,
// it has at least twice that, should the walk's time be shorter.
FoundSolutions::Clock::time_point RaceEnd(FoundSolutions::Clock::time_point began,
                                          FoundSolutions::Clock::time_point now,
                                          FoundSolutions::Clock::duration walk,
                                          std::optional<double> share_done) {
  if (!share_done || !(*share_done > 0)) return began + walk;
  const std::chrono::duration<double> spent = now - began;
  const std::chrono::duration<double> left = spent * (1 - *share_done) / *share_done;
  if (left > walk) return now;
  return std::max(began + walk,
                  now + std::chrono::duration_cast<FoundSolutions::Clock::duration>(2 * left));
}

// The digits the rebus holds, assigned only where they change.
class RebusDigits {
 public:
  explicit RebusDigits(CompiledRebus& rebus) : rebus_(rebus) {}

  CompiledRebus& rebus() { return rebus_; }
  // The counter of the digits assigned.
  std::int64_t counter() const { return counter_; }
  // Whether one of `letters` (bit j: letter j) holds 0.
  bool ZeroAmong(std::uint16_t letters) const {
    for (unsigned left = letters; left != 0; left &= left - 1) {
      if (digits_[static_cast<std::size_t>(std::countr_zero(left))] == 0) return true;
    }
    return false;
  }

  // Letter `letter` only, whose digit is to change; the counter follows.
  void SetDigit(std::size_t letter, int digit) {
    if (digits_[letter] == digit) return;
    counter_ += (digit - digits_[letter]) * kPowersOfTen[letter];
    rebus_.Assign(letter, digit);
    digits_[letter] = digit;
  }

  void Set(std::int64_t counter) {
    // Only the digits below the highest one that changes.
    std::int64_t held = counter_;
    counter_ = counter;
    for (std::size_t j = 0; counter != held; ++j, counter /= 10, held /= 10) {
      Change(j, static_cast<int>(counter % 10));
    }
  }
  // As every search expects them, and leaves them.
  void Zero() { Set(0); }

 private:
  void Change(std::size_t letter, int digit) {
    if (digits_[letter] == digit) return;
    rebus_.Assign(letter, digit);
    digits_[letter] = digit;
  }

  CompiledRebus& rebus_;
  // Every search leaves the letters at 0.
  std::int64_t counter_ = 0;
  std::array<int, CompiledRebus::kMaxLetters> digits_{};
};

// Adds the lines of the solutions, in counter order, as the walk's reports reach them.
class SolutionLines {
 public:
  // `nonzero`: the letters that the leading-zero rule refuses at 0.
  SolutionLines(RebusDigits& digits, std::size_t letters, const DigitChoices& choices,
                std::uint16_t nonzero, SolverOutput& output, std::int64_t& count,
                SlicedSolutions& solutions, const ReportSchedule& schedule)
      : digits_(digits),
        letters_(letters),
        choices_(choices),
        nonzero_(nonzero),
        // The rule is applied by the letters' digits: the text is not scanned for zeros.
        hand_over_(output, false),
        count_(count),
        solutions_(solutions),
        schedule_(schedule) {}

  // Adds the lines below `position`, which is reported next; false when a stop request ended a
  // search on the way.
  bool AddBelow(std::int64_t position) {
    std::int64_t counter = 0;
    while (!trying_) {
      switch (solutions_.Next(position, counter)) {
        case SlicedSolutions::Step::kFound:
          digits_.Set(counter);
          Add();
          break;
        case SlicedSolutions::Step::kStopped:
          return false;
        case SlicedSolutions::Step::kTryEach:
          trying_ = true;
          tried_ = counter;
          // Where nearly every candidate holds, no block is ruled out.
          asks_blocks_ = !solutions_.Dense();
          break;
        default:
          reported_ = position;
          return true;
      }
    }
    if (letters_ > 0 && tried_ < position) TryFrom(letters_ - 1, 0, 0, position);
    tried_ = std::max(tried_, position);
    reported_ = position;
    return true;
  }

  // Where the run stops once a stop request has ended a search: at the first report after the
  // last one made. Every line below it has been added, since each slice but the first begins at
  // a report and no candidate lies below the first report of five letters or more.
  std::int64_t StopPosition() const { return schedule_.FirstAtOrAfter(reported_ + 1); }

 private:
  // Tries every candidate from `tried_` to below `end` whose digits extend `above` (the counter
  // of the letters above `letter`, which use the digits `used`), in counter order, changing only
  // the digits that differ from the last candidate's and passing over the blocks that the rebus
  // rules out, as the walk does.
  void TryFrom(std::size_t letter, std::uint16_t used, std::int64_t above, std::int64_t end) {
    const std::int64_t place = kPowersOfTen[letter];
    for (unsigned free = choices_.allowed[letter] & ~used; free != 0; free &= free - 1) {
      const int digit = std::countr_zero(free);
      const std::int64_t first = above + digit * place;
      if (first >= end) return;
      if (first + place <= tried_) continue;
      digits_.SetDigit(letter, digit);
      if (!MayHoldBelow(letter)) continue;
      const auto below = static_cast<std::uint16_t>(used | (1u << digit));
      if (letter == 0) {
        Add();
      } else if (letter > 3 || first < tried_ || first + place > end) {
        TryFrom(letter - 1, below, first, end);
      } else if (letter == 3) {
        TryEvery<2>(below);
      } else if (letter == 2) {
        TryEvery<1>(below);
      } else {
        TryEvery<0>(below);
      }
    }
  }

  // Every candidate of the lowest letters up to `kLetter` (the others set), as the walk's blocks.
  template <std::size_t kLetter>
  void TryEvery(std::uint16_t used) {
    for (unsigned free = choices_.allowed[kLetter] & ~used; free != 0; free &= free - 1) {
      const int digit = std::countr_zero(free);
      digits_.SetDigit(kLetter, digit);
      if constexpr (kLetter == 0) {
        Add();
      } else if (MayHoldBelow(kLetter)) {
        TryEvery<kLetter - 1>(static_cast<std::uint16_t>(used | (1u << digit)));
      }
    }
  }

  // Whether a candidate that differs from the digits set only in the letters below `letter` may
  // hold, asked as the walk asks it: about its blocks and the block of one letter more.
  bool MayHoldBelow(std::size_t letter) {
    return !asks_blocks_ || letter == 0 || letter > kWalkBlockLetters + 1 ||
           digits_.rebus().MayHoldWithLowLetters(letter);
  }

  // The candidate the rebus holds.
  void Add() {
    // The rebus's own verdict and text decide; the search only says where to look.
    CompiledRebus& rebus = digits_.rebus();
    // The searches keep to the choices, which refuse those zeros already; a counter that does
    // not is still not handed over.
    if (digits_.ZeroAmong(nonzero_) || !rebus.Holds()) return;
    const auto line = [this, &rebus]() -> const std::string& {
      rebus.WriteCandidateText(line_);
      return line_;
    };
    if (hand_over_.Add(digits_.counter(), line)) ++count_;
  }

  RebusDigits& digits_;
  const std::size_t letters_;
  const DigitChoices& choices_;
  const std::uint16_t nonzero_;
  SolutionHandOver hand_over_;
  std::int64_t& count_;
  SlicedSolutions& solutions_;
  const ReportSchedule& schedule_;
  // The last position reported.
  std::int64_t reported_ = 0;
  // Every candidate below `tried_` has been tried, none above: a dense run, or one whose
  // searches took as long as the walk would.
  bool trying_ = false;
  std::int64_t tried_ = 0;
  bool asks_blocks_ = false;
  // The line of the solution being added.
  std::string line_;
};

// The walk with nothing to try: its reports, each after the lines below it.
class ReportsOnly {
 public:
  ReportsOnly(SolutionLines& lines, ProgressReporter& reporter)
      : lines_(lines), reporter_(reporter) {}

  void Assign(int, int) {}
  void Candidate() {}
  bool MayHold(int) const { return false; }
  bool Progress(std::int64_t counter) {
    if (!lines_.AddBelow(counter)) return reporter_.Report(lines_.StopPosition());
    return reporter_.Report(counter);
  }

 private:
  SolutionLines& lines_;
  ProgressReporter& reporter_;
};

// The lines interleaved with the reports the output asks for; false when stopped.
bool Replay(SolutionLines& lines, int letters, const ReportSchedule& schedule,
            ProgressReporter& reporter) {
  if (reporter.PassesEvery()) {
    ReportsOnly visitor(lines, reporter);
    DigitWalk<ReportsOnly> walk(letters, visitor);
    if (!walk.Run()) return false;
  } else {
    // Only the reports that are passed are looked for.
    for (std::int64_t position = schedule.FirstAtOrAfter(reporter.NextDue()); position != 0;) {
      if (!lines.AddBelow(position)) return reporter.Report(lines.StopPosition());
      if (!reporter.Report(position)) return false;
      if (position == schedule.End()) break;
      position = schedule.FirstAtOrAfter(reporter.NextDue());
    }
  }
  // Past the last report every slice has been searched; with no reports (fewer than three
  // letters) the searches are not stopped.
  lines.AddBelow(std::numeric_limits<std::int64_t>::max());
  return true;
}

}  // namespace

std::optional<bool> SolveBySearch(CompiledRebus& rebus, std::size_t letters, bool LeadNil,
                                  SolverOutput& output, const RunControl& control,
                                  std::int64_t& count, Race race, std::size_t slice_limit,
                                  std::int64_t slice_steps) {
  const LeadingZeroLetters rule =
      LeadNil ? FindLeadingZeroLetters(rebus, letters) : LeadingZeroLetters{};
  const DigitChoices choices =
      rule.refuses_all ? DigitChoices{} : DigitChoices::Free(letters, rule.nonzero);
  std::optional<FittingSearch> fitting =
      FirstFittingSearch(rebus, letters, control.equality, choices);
  if (!fitting) return std::nullopt;
  // Already asked to stop: the walk stops at its first report exactly as the literal run does.
  if (control.stop.stop_requested()) return std::nullopt;
  RebusDigits digits(rebus);
  // A run of four letters or fewer has lines below its first report, and its searches (of at
  // most 5040 candidates) end at once: they are not stopped, and the run stops at a report.
  const std::stop_token stop = letters >= 5 ? control.stop : std::stop_token{};
  // A run that ends after a few lines needs only the first slices that hold them.
  if (const std::int64_t wanted = output.ResultsBeforeStop(); wanted > 0) {
    slice_limit = std::min(slice_limit, kSliceSolutionsPerResultWanted *
                                            static_cast<std::size_t>(std::min<std::int64_t>(
                                                wanted, SlicedSolutions::kLimit)));
  }
  // A search that may be slower than the walk has a few milliseconds, in which most end. One
  // that takes longer goes on only for as long as the walk would take over the whole run, as the
  // walk's pieces tell it (looked at then, between two of the search's steps), and ends by then:
  // before anything is written, so that the run then walks. At worst that is about twice the
  // quicker of the two, which no other share of the walk's time bounds better when it is not
  // known how long the search will take (with half, a search that needs 0.6 of the walk costs
  // 1.5 walks, 2.5 times itself). Runs of five letters or fewer take a millisecond or two either
  // way.
  const FoundSolutions::Clock::time_point began = FoundSolutions::Clock::now();
  const bool instant = race == Race::kAgainstAnInstantWalk;
  std::optional<FoundSolutions::Clock::time_point> race_end;
  const auto walk_later = [&](std::optional<double> share_done) {
    if (!race_end) {
      // The search's time, without the estimate's.
      const FoundSolutions::Clock::time_point now = FoundSolutions::Clock::now();
      race_end =
          RaceEnd(began, now,
                  instant ? FoundSolutions::Clock::duration{} : EstimatedWalkTime(rebus, letters),
                  share_done);
    }
    return *race_end;
  };
  SlicedSolutions solutions(
      [&digits, &fitting](const DigitChoices& slice, FoundSolutions& found) {
        digits.Zero();
        fitting->search(slice, found);
      },
      letters, choices, stop, slice_limit, slice_steps);
  const bool races =
      fitting->races_the_walk && (instant || (race == Race::kAgainstTheWalk && letters >= 6));
  const SlicedSolutions::Step step =
      races ? solutions.Start(instant ? began : began + kQuickSearch, walk_later)
            : solutions.Start();
  const int n = static_cast<int>(letters);
  const ReportSchedule schedule(n);
  ProgressReporter reporter(output, control, n);
  SolutionLines lines(digits, letters, choices, rule.nonzero, output, count, solutions, schedule);
  switch (step) {
    case SlicedSolutions::Step::kGaveUp:
    case SlicedSolutions::Step::kPastTime:
      // Nothing has reached the output yet.
      return std::nullopt;
    case SlicedSolutions::Step::kStopped:
      return reporter.Report(lines.StopPosition());
    default:
      return Replay(lines, n, schedule, reporter);
  }
}

}  // namespace tsifroslov
