// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled form of a rebus against the literal path, on any rebus text and any sequence of
// digit changes: the candidate text, `Holds`, the sides bit for bit and the pruning claims must
// all agree with what `IsEquality` computes from the text, the exact verdict with
// `IsExactEquality`, and its invariants hold after every change (in the sanitizer builds that
// check them). For short rebuses the whole run of `SolveRebus` must report exactly what
// `SolveRebusLiteral` reports, with either comparison of the sides, with every progress report
// or a spaced subset, and with the solutions handed over as lines or as counters; each search
// must find exactly the candidates that hold, also with its top letter fixed as in a slice of
// the run, and a run found in slices of every size must report what the run in one slice
// reports. The exact form steps letter by letter, so the fraction pre-check's and the bounded
// sides' kept term values, and the unchecked comparison's kept levels of the terms without the
// lowest letter and its groups kept as mantissas, are checked along the way (where a value might
// not fit, the sanitizers' overflow check would find the unchecked one's bound wrong), and every
// bounded side must hold the literal double. Any disagreement aborts.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/compiled/compiled_rebus.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/run_control.h"
#include "rebus/search/column_search.h"
#include "rebus/search/digit_choices.h"
#include "rebus/search/found_solutions.h"
#include "rebus/search/leading_zero_letters.h"
#include "rebus/search/linear_search.h"
#include "rebus/search/linear_side_search.h"
#include "rebus/search/number_side_search.h"
#include "rebus/search/power_column_search.h"
#include "rebus/search/quotient_search.h"
#include "rebus/search/search_run.h"
#include "rebus/search/split_search.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "support/rebus_candidates.h"
#include "support/recording_output.h"

namespace {

using namespace tsifroslov;

constexpr std::size_t kMaxTextBytes = 160;
constexpr int kMaxSteps = 64;
// Whole runs of both paths are compared up to this many letters.
constexpr std::size_t kMaxLettersRun = 3;
// The pruning claim is checked over the whole block of up to this many low letters.
constexpr std::size_t kMaxLowLettersChecked = 2;
// The enclosures of sides computed by values are checked for blocks of up to this many.
constexpr std::size_t kMaxLowLettersEnclosed = 3;
// The search for sums is checked against every candidate up to this many letters.
constexpr std::size_t kMaxLettersSearched = 4;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The digits that letters `low` ... `letters` - 1 hold: the low letters of a block of the walk
// take distinct digits outside them.
unsigned HeldDigits(const std::array<int, 10>& digits, std::size_t low, std::size_t letters) {
  unsigned held = 0;
  for (std::size_t j = low; j < letters; ++j) held |= 1u << digits[j];
  return held;
}

bool InBlock(const std::array<int, 10>& digits, std::size_t low, unsigned held) {
  for (std::size_t j = 0; j < low; ++j) {
    if (held & (1u << digits[j])) return false;
    held |= 1u << digits[j];
  }
  return true;
}

// The sides are computed by values (the enclosures exist only then).
bool ByValues(const CompiledRebus& compiled) {
  return !compiled.NeverHolds() && (compiled.LeftMethod() == CompiledRebus::Method::kExtended ||
                                    compiled.RightMethod() == CompiledRebus::Method::kExtended);
}

// Names the broken invariant before aborting, since it says where to look.
void CheckInvariants(const CompiledRebus& compiled) {
  const std::string broken = compiled.CheckInvariants();
  if (broken.empty()) return;
  std::fprintf(stderr, "broken invariant: %s\n", broken.c_str());
  std::abort();
}

// What a search finds within `choices`, in increasing order; nothing when it gives up.
template <typename Search>
std::optional<std::vector<std::int64_t>> Found(const std::optional<Search>& search,
                                               CompiledRebus& rebus, const DigitChoices& choices) {
  if (!search) return std::nullopt;
  FoundSolutions found(std::numeric_limits<std::size_t>::max());
  search->Find(rebus, choices, found);
  if (found.ending() == FoundSolutions::Ending::kGaveUp) return std::nullopt;
  Check(found.ending() == FoundSolutions::Ending::kComplete);
  std::vector<std::int64_t> counters = found.counters();
  std::sort(counters.begin(), counters.end());
  return counters;
}

// The counters among `found` that the rebus holds.
std::vector<std::int64_t> Holding(CompiledRebus& rebus, std::size_t letters,
                                  const std::vector<std::int64_t>& found) {
  std::vector<std::int64_t> holding;
  for (const std::int64_t counter : found) {
    std::int64_t rest = counter;
    for (std::size_t j = 0; j < letters; ++j, rest /= 10) {
      rebus.Assign(j, static_cast<int>(rest % 10));
    }
    if (rebus.Holds()) holding.push_back(counter);
  }
  return holding;
}

// For a sum, a side that is one number or a sum, integer products, sums of quotients or a
// difference split between two sets of letters: each
// search's solutions are (for quotients and powers: hold) exactly the candidates that hold, with
// and without the leading-zero rule's letters, over all digits or with the top letter fixed at
// `top_digit`. The search for powers is asked with the exact verdict, which it needs.
void CheckSearches(CompiledRebus& rebus, std::size_t letters, int top_digit, bool exact) {
  const auto from = [&](auto search) { return exact ? std::nullopt : search(rebus, letters); };
  const std::optional<LinearSearch> linear = from(LinearSearch::From);
  const std::optional<NumberSideSearch> number_side = from(NumberSideSearch::From);
  const std::optional<ColumnSearch> columns = from(ColumnSearch::From);
  const std::optional<QuotientSearch> quotients = from(QuotientSearch::From);
  const std::optional<LinearSideSearch> linear_side = from(LinearSideSearch::From);
  const std::optional<PowerColumnSearch> powers =
      exact ? PowerColumnSearch::From(rebus, letters) : std::nullopt;
  // Under either verdict: the difference is computed piece by piece under each where it can be.
  const std::optional<SplitSearch> split = SplitSearch::From(rebus, letters);
  if (!linear && !number_side && !columns && !quotients && !linear_side && !powers && !split) {
    return;
  }
  const std::size_t top = letters - 1;
  std::int64_t top_place = 1;
  for (std::size_t j = 0; j < top; ++j) top_place *= 10;
  for (const bool lead_nil : {false, true}) {
    const LeadingZeroLetters rule =
        lead_nil ? FindLeadingZeroLetters(rebus, letters) : LeadingZeroLetters{};
    const DigitChoices all =
        rule.refuses_all ? DigitChoices{} : DigitChoices::Free(letters, rule.nonzero);
    for (const bool slice : {false, true}) {
      if (slice && !(all.allowed[top] & (1u << top_digit))) continue;
      const DigitChoices choices = slice ? all.Fixed(top, top_digit) : all;
      std::vector<std::int64_t> expected;
      std::int64_t end = 1;
      for (std::size_t j = 0; j < letters; ++j) end *= 10;
      for (std::int64_t counter = 0; counter < end; ++counter) {
        if (slice && counter / top_place != top_digit) continue;
        unsigned used = 0;
        bool distinct = true;
        std::int64_t rest = counter;
        for (std::size_t j = 0; j < letters; ++j, rest /= 10) {
          const int digit = static_cast<int>(rest % 10);
          distinct = distinct && !(used & (1u << digit));
          used |= 1u << digit;
          rebus.Assign(j, digit);
        }
        if (!distinct || !rebus.Holds()) continue;
        if (lead_nil && !NoLeadingZeros(rebus.CandidateText())) continue;
        expected.push_back(counter);
      }
      if (rule.refuses_all) Check(expected.empty());
      for (const auto& found : {Found(linear, rebus, choices), Found(columns, rebus, choices),
                                Found(linear_side, rebus, choices)}) {
        if (found) Check(*found == expected);
      }
      // A superset: the ones that hold among them are the expected ones.
      for (const auto& found :
           {Found(number_side, rebus, choices), Found(quotients, rebus, choices),
            Found(powers, rebus, choices), Found(split, rebus, choices)}) {
        if (found) Check(Holding(rebus, letters, *found) == expected);
      }
    }
  }
}

// The search part of a run, in slices split down to the lowest three letters, in one slice, and
// in slices split letter by letter from searches of one step, with the solutions handed over as
// lines and (in the first way) as counters, and racing a walk that takes no time: the same
// calls, count and ending, also stopped at report `stop_at`.
void CheckSlicedRun(const Rebus& rebus, bool lead_nil, std::int64_t spacing, int stop_at) {
  std::vector<std::vector<std::string>> runs;
  const std::size_t unlimited = std::numeric_limits<std::size_t>::max();
  struct Slicing {
    std::size_t limit;
    std::int64_t steps;
    bool counters;
    Race race;
  };
  for (const auto& [limit, steps, counters, race] :
       {Slicing{0, SlicedSolutions::kSteps, false, Race::kNone},
        Slicing{unlimited, FoundSolutions::kEveryStep, false, Race::kNone},
        Slicing{unlimited, 1, false, Race::kNone},
        Slicing{0, SlicedSolutions::kSteps, true, Race::kNone},
        Slicing{0, SlicedSolutions::kSteps, false, Race::kAgainstAnInstantWalk}}) {
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    if (!compiled) return;
    compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
    RecordingOutput output;
    output.spacing = spacing;
    if (counters) output.counter_lines.emplace(rebus.text);
    std::stop_source stop;
    int reports = 0;
    output.on_progress = [&](std::int64_t) {
      if (reports++ == stop_at) stop.request_stop();
    };
    RunControl control;
    control.stop = stop.get_token();
    std::int64_t count = 0;
    const std::optional<bool> finished = SolveBySearch(*compiled, rebus.letters.size(), lead_nil,
                                                       output, control, count, race, limit, steps);
    // Racing a walk that takes no time, a search that does not end at once leaves the run to it.
    if (!finished && race != Race::kNone) continue;
    if (!finished) return;
    output.calls.push_back(std::to_string(*finished) + " " + std::to_string(count));
    runs.push_back(std::move(output.calls));
  }
  for (const std::vector<std::string>& run : runs) Check(run == runs[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  TEvaluator& evaluator = EnsureSharedEvaluator();
  std::string prepared = DeleteAll(input.ConsumeRandomLengthString(kMaxTextBytes), " ");
  for (char& byte : prepared) {
    if (byte >= 'A' && byte <= 'Z') byte += 'a' - 'A';
  }
  if (EqualsCountWrong(prepared)) return -1;
  const Rebus rebus(std::move(prepared));
  const std::vector<std::string_view>& letters = rebus.letters;
  if (letters.empty() || letters.size() > CompiledRebus::kMaxLetters) return -1;

  std::optional<CompiledRebus> compiled = CompiledRebus::Compile(rebus.text, letters, evaluator);
  if (compiled) {
    CompiledRebus exact = *compiled;
    exact.CompareExactly(ExactEquality(rebus.text, letters));
    std::array<int, 10> digits{};
    CheckInvariants(*compiled);
    for (int step = 0; step <= kMaxSteps; ++step) {
      const std::string candidate = LiteralCandidate(rebus, digits);
      Check(compiled->CandidateText() == candidate);
      const bool holds = IsEquality(candidate);
      Check(compiled->Holds() == holds);
      Check(exact.Holds() == IsExactEquality(candidate, EnsureSharedEvaluator()));
      const CandidateSides sides = LiteralSides(candidate, evaluator);
      Check(SameBits(compiled->Sides(), sides));
      Check(!(compiled->NeverHolds() && holds));
      for (std::size_t low = 1; low <= letters.size() && low <= kMaxLowLettersChecked; ++low) {
        // The check does not look at the verdict (though whether it is made at all may differ
        // between the two, by their own timing): where either rules the block out, no
        // candidate of the walk's block holds, under either verdict.
        if (compiled->MayHoldWithLowLetters(low) && exact.MayHoldWithLowLetters(low)) continue;
        const unsigned held = HeldDigits(digits, low, letters.size());
        std::array<int, 10> tried = digits;
        for (int combination = 0; combination < (low == 1 ? 10 : 100); ++combination) {
          tried[0] = combination % 10;
          if (low == 2) tried[1] = combination / 10;
          if (!InBlock(tried, low, held)) continue;
          const std::string other = LiteralCandidate(rebus, tried);
          Check(!IsEquality(other));
          Check(!IsExactEquality(other, evaluator));
        }
      }
      if (const auto bounds = exact.BoundedSideValues(); bounds && !sides.failed) {
        // Each side's bound holds the exact value and the evaluator's double, so the two
        // doubles are within two bounds of each other.
        for (const auto& [value, bounded] :
             {std::pair{sides.left, (*bounds)[0]}, std::pair{sides.right, (*bounds)[1]}}) {
          Check(!(bounded.bound < std::numeric_limits<double>::infinity()) ||
                std::fabs(value - bounded.value) <= 2 * bounded.bound);
        }
      }
      if (ByValues(*compiled) && !sides.failed) {
        // The sides' doubles lie inside the enclosures of every block that holds the candidate.
        for (std::size_t low = 1; low <= letters.size() && low <= kMaxLowLettersEnclosed; ++low) {
          if (!InBlock(digits, low, HeldDigits(digits, low, letters.size()))) continue;
          const compiled::SideIntervals::Sides enclosed = compiled->EncloseSidesWithLowLetters(low);
          Check(enclosed.left.lo <= sides.left && sides.left <= enclosed.left.hi);
          Check(enclosed.right.lo <= sides.right && sides.right <= enclosed.right.hi);
        }
      }
      if (input.remaining_bytes() < 2) break;
      const auto letter = input.ConsumeIntegralInRange<std::size_t>(0, letters.size() - 1);
      const int digit = input.ConsumeIntegralInRange<int>(0, 9);
      digits[letter] = digit;
      compiled->Assign(letter, digit);
      CheckInvariants(*compiled);
      exact.Assign(letter, digit);
      CheckInvariants(exact);
    }
  }

  if (compiled && letters.size() <= kMaxLettersSearched) {
    const int top_digit = input.ConsumeIntegralInRange<int>(0, 9);
    CheckSearches(*compiled, letters.size(), top_digit, false);
    CompiledRebus exact = *compiled;
    exact.CompareExactly(ExactEquality(rebus.text, letters));
    CheckSearches(exact, letters.size(), top_digit, true);
    CheckSlicedRun(rebus, input.ConsumeBool(),
                   input.ConsumeBool() ? SolverOutput::kEveryProgressReport : 1500,
                   input.ConsumeIntegralInRange<int>(-1, 3));
  }

  if (letters.size() <= kMaxLettersRun) {
    const bool lead_nil = input.ConsumeBool();
    // Every report, or a spacing of either path's reports: the same subset on both.
    const int spacing_choice = input.ConsumeIntegralInRange<int>(0, 3);
    const std::int64_t spacing = spacing_choice == 0 ? SolverOutput::kEveryProgressReport
                                 : spacing_choice == 3
                                     ? SolverOutput::kLastProgressReportOnly
                                     : input.ConsumeIntegralInRange<std::int64_t>(1, 5000);
    for (const Equality equality : {Equality::kExact, Equality::kDouble}) {
      // The elapsed time is the one report in which the two runs may differ.
      RunControl control;
      control.format_elapsed = [](std::chrono::milliseconds) { return std::string("T"); };
      control.equality = equality;
      RecordingOutput fast;
      RecordingOutput literal;
      fast.spacing = spacing;
      literal.spacing = spacing;
      const RunOutcome fast_outcome = SolveRebus(rebus.text, lead_nil, evaluator, fast, control);
      const RunOutcome literal_outcome =
          SolveRebusLiteral(rebus.text, lead_nil, evaluator, literal, control);
      Check(fast_outcome.ending == literal_outcome.ending &&
            fast_outcome.count == literal_outcome.count &&
            fast_outcome.refusal == literal_outcome.refusal);
      Check(fast.calls == literal.calls);
      // The solutions handed over as counters: the same calls, their lines the literal run's.
      RecordingOutput counted;
      counted.spacing = spacing;
      counted.counter_lines.emplace(rebus.text);
      SolveRebus(rebus.text, lead_nil, evaluator, counted, control);
      Check(counted.calls == literal.calls);
    }
  }
  return 0;
}
