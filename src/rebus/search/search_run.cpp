// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/search_run.h"

#include <array>
#include <string>
#include <vector>

#include "rebus/digit_walk.h"
#include "rebus/search/column_search.h"
#include "rebus/search/held_solutions.h"
#include "rebus/search/leading_zero_letters.h"
#include "rebus/search/linear_search.h"
#include "rebus/search/linear_side_search.h"
#include "rebus/search/number_side_search.h"
#include "rebus/search/power_column_search.h"
#include "rebus/search/progress_reporter.h"
#include "rebus/search/quotient_search.h"
#include "rebus/search/report_schedule.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

namespace {

// Adds the lines of the solutions found, in counter order, as the walk reaches them.
class SolutionLines {
 public:
  SolutionLines(CompiledRebus& rebus, std::size_t letters, bool LeadNil, SolverOutput& output,
                std::int64_t& count, std::vector<std::int64_t> counters)
      : rebus_(rebus),
        letters_(letters),
        lead_nil_(LeadNil),
        output_(output),
        count_(count),
        counters_(std::move(counters)) {}

  // Adds the lines of the solutions below `position`.
  void AddBelow(std::int64_t position) {
    for (; next_ < counters_.size() && counters_[next_] < position; ++next_) {
      std::int64_t counter = counters_[next_];
      for (std::size_t j = 0; j < letters_; ++j, counter /= 10) {
        const int digit = static_cast<int>(counter % 10);
        if (digit != digits_[j]) {
          rebus_.Assign(j, digit);
          digits_[j] = digit;
        }
      }
      // The rebus's own verdict and text decide; the search only says where to look.
      if (!rebus_.Holds()) continue;
      std::string line = rebus_.CandidateText();
      if (lead_nil_ && !NoLeadingZeros(line)) continue;
      output_.AddResult(line);
      ++count_;
    }
  }

 private:
  CompiledRebus& rebus_;
  const std::size_t letters_;
  const bool lead_nil_;
  SolverOutput& output_;
  std::int64_t& count_;
  std::vector<std::int64_t> counters_;
  std::size_t next_ = 0;
  // The digits the rebus holds now; every search leaves them at 0.
  std::array<int, 10> digits_{};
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
    lines_.AddBelow(counter);
    return reporter_.Report(counter);
  }

 private:
  SolutionLines& lines_;
  ProgressReporter& reporter_;
};

// The lines interleaved with the reports the output asks for; false when stopped.
bool Replay(SolutionLines& lines, std::size_t letters, ProgressReporter& reporter) {
  const int n = static_cast<int>(letters);
  if (reporter.PassesEvery()) {
    ReportsOnly visitor(lines, reporter);
    DigitWalk<ReportsOnly> walk(n, visitor);
    if (!walk.Run()) return false;
  } else {
    // Only the reports that are passed are looked for.
    const ReportSchedule schedule(n);
    for (std::int64_t position = schedule.FirstAtOrAfter(reporter.NextDue()); position != 0;) {
      lines.AddBelow(position);
      if (!reporter.Report(position)) return false;
      if (position == schedule.End()) break;
      position = schedule.FirstAtOrAfter(reporter.NextDue());
    }
  }
  lines.AddBelow(INT64_MAX);
  return true;
}

}  // namespace

std::optional<bool> SolveBySearch(CompiledRebus& rebus, std::size_t letters, bool LeadNil,
                                  SolverOutput& output, const RunControl& control,
                                  std::int64_t& count) {
  const std::optional<LinearSearch> linear = LinearSearch::From(rebus, letters);
  // Powers need the exact verdict: under the comparison of doubles, unequal whole numbers
  // beyond 2^53 may hold. Column by column modulo powers of ten, the power search is quicker
  // than reading one side as a number where there are powers, and than the integer search on
  // sums and products; a sum against powers is quicker still.
  const std::optional<PowerColumnSearch> powers = linear || control.equality != Equality::kExact
                                                      ? std::nullopt
                                                      : PowerColumnSearch::From(rebus, letters);
  std::optional<NumberSideSearch> number_side =
      linear ? std::nullopt : NumberSideSearch::From(rebus, letters);
  const bool number_of_powers = powers && powers->HasPowers() && number_side;
  if (number_of_powers) number_side.reset();
  const std::optional<ColumnSearch> columns =
      linear || number_side || powers ? std::nullopt : ColumnSearch::From(rebus, letters);
  const std::optional<QuotientSearch> quotients = linear || number_side || columns || powers
                                                      ? std::nullopt
                                                      : QuotientSearch::From(rebus, letters);
  const std::optional<LinearSideSearch> linear_side =
      linear || number_side || columns || quotients ||
              (powers && (!powers->HasPowers() || number_of_powers))
          ? std::nullopt
          : LinearSideSearch::From(rebus, letters);
  if (!linear && !number_side && !columns && !quotients && !linear_side && !powers)
    return std::nullopt;
  // Already asked to stop: the walk stops at its first report exactly as the literal run does.
  if (control.stop.stop_requested()) return std::nullopt;
  std::vector<std::int64_t> counters;
  const LeadingZeroLetters rule =
      LeadNil ? FindLeadingZeroLetters(rebus, letters) : LeadingZeroLetters{};
  if (!rule.refuses_all) {
    if (linear) {
      counters = linear->Solutions(rule.nonzero);
    } else if (number_side) {
      counters = number_side->Solutions(rebus, rule.nonzero, control.stop);
    } else if (columns) {
      counters = columns->Solutions(rebus, rule.nonzero, control.stop);
    } else if (quotients) {
      counters = quotients->Solutions(rule.nonzero);
    } else if (linear_side) {
      counters = linear_side->Solutions(rebus, rule.nonzero, control.stop);
    } else {
      // Where no other search applies, a rebus with many solutions from the start of the
      // counter range is walked: the walk reaches them in order, so a run that stops early
      // ends sooner.
      if (powers->HasPowers() && !number_of_powers && powers->TwoAmongTheFirst(rule.nonzero))
        return std::nullopt;
      counters = powers->Solutions(rule.nonzero, control.stop);
    }
  }

  // A search cut short by a stop lists nothing: the replay stops at its first report, as a walk
  // stopped there would, without lines that the search may not all have found.
  if (control.stop.stop_requested()) counters.clear();
  if (counters.size() > kMaxHeldSolutions) return std::nullopt;

  ProgressReporter reporter(output, control, static_cast<int>(letters));
  SolutionLines lines(rebus, letters, LeadNil, output, count, std::move(counters));
  return Replay(lines, letters, reporter);
}

}  // namespace tsifroslov
