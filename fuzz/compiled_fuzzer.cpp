// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled form of a rebus against the literal path, on any rebus text and any sequence of
// digit changes: the candidate text, `Holds`, the sides bit for bit and the pruning claims must
// all agree with what `IsEquality` computes from the text, the exact verdict with
// `IsExactEquality`, and its invariants hold after every change (in the sanitizer builds that
// check them). For short rebuses the whole run of `SolveRebus` must report exactly what
// `SolveRebusLiteral` reports, with either comparison of the sides and with every progress
// report or a spaced subset; each search must find exactly the candidates that hold. Any
// disagreement aborts.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/compiled/compiled_rebus.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/run_control.h"
#include "rebus/search/column_search.h"
#include "rebus/search/leading_zero_letters.h"
#include "rebus/search/linear_search.h"
#include "rebus/search/linear_side_search.h"
#include "rebus/search/number_side_search.h"
#include "rebus/search/power_column_search.h"
#include "rebus/search/quotient_search.h"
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
// The pruning claim is checked over all digits of up to this many low letters.
constexpr std::size_t kMaxLowLettersChecked = 2;
// The search for sums is checked against every candidate up to this many letters.
constexpr std::size_t kMaxLettersSearched = 4;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Names the broken invariant before aborting, since it says where to look.
void CheckInvariants(const CompiledRebus& compiled) {
  const std::string broken = compiled.CheckInvariants();
  if (broken.empty()) return;
  std::fprintf(stderr, "broken invariant: %s\n", broken.c_str());
  std::abort();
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

// For a sum, a side that is one number or a sum, integer products or sums of quotients: each
// search's solutions are (for quotients and powers: hold) exactly the candidates that hold, with
// and without the leading-zero rule's letters. The search for powers is asked with the exact
// verdict, which it needs.
void CheckSearches(CompiledRebus& rebus, std::size_t letters, bool exact) {
  const auto from = [&](auto search) { return exact ? std::nullopt : search(rebus, letters); };
  const std::optional<LinearSearch> linear = from(LinearSearch::From);
  const std::optional<NumberSideSearch> number_side = from(NumberSideSearch::From);
  const std::optional<ColumnSearch> columns = from(ColumnSearch::From);
  const std::optional<QuotientSearch> quotients = from(QuotientSearch::From);
  const std::optional<LinearSideSearch> linear_side = from(LinearSideSearch::From);
  const std::optional<PowerColumnSearch> powers =
      exact ? PowerColumnSearch::From(rebus, letters) : std::nullopt;
  if (!linear && !number_side && !columns && !quotients && !linear_side && !powers) return;
  for (const bool lead_nil : {false, true}) {
    const LeadingZeroLetters rule =
        lead_nil ? FindLeadingZeroLetters(rebus, letters) : LeadingZeroLetters{};
    std::vector<std::int64_t> expected;
    std::int64_t end = 1;
    for (std::size_t j = 0; j < letters; ++j) end *= 10;
    for (std::int64_t counter = 0; counter < end; ++counter) {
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
    if (linear && !rule.refuses_all) Check(linear->Solutions(rule.nonzero) == expected);
    if (number_side && !rule.refuses_all) {
      Check(number_side->Solutions(rebus, rule.nonzero) == expected);
    }
    if (columns && !rule.refuses_all) Check(columns->Solutions(rebus, rule.nonzero) == expected);
    if (linear_side && !rule.refuses_all) {
      Check(linear_side->Solutions(rebus, rule.nonzero) == expected);
    }
    // A superset: the ones that hold among them are the expected ones.
    if (quotients && !rule.refuses_all) {
      Check(Holding(rebus, letters, quotients->Solutions(rule.nonzero)) == expected);
    }
    if (powers && !rule.refuses_all) {
      Check(Holding(rebus, letters, powers->Solutions(rule.nonzero)) == expected);
    }
  }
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
      Check(SameBits(compiled->Sides(), LiteralSides(candidate, evaluator)));
      Check(!(compiled->NeverHolds() && holds));
      for (std::size_t low = 1; low <= letters.size() && low <= kMaxLowLettersChecked; ++low) {
        if (compiled->MayHoldWithLowLetters(low)) continue;
        // The claim: no digits of the low letters make this candidate hold.
        std::array<int, 10> tried = digits;
        for (int combination = 0; combination < (low == 1 ? 10 : 100); ++combination) {
          tried[0] = combination % 10;
          if (low == 2) tried[1] = combination / 10;
          Check(!IsEquality(LiteralCandidate(rebus, tried)));
        }
      }
      if (input.remaining_bytes() < 2) break;
      const auto letter = input.ConsumeIntegralInRange<std::size_t>(0, letters.size() - 1);
      const int digit = input.ConsumeIntegralInRange<int>(0, 9);
      digits[letter] = digit;
      compiled->Assign(letter, digit);
      CheckInvariants(*compiled);
      exact.Assign(letter, digit);
    }
  }

  if (compiled && letters.size() <= kMaxLettersSearched) {
    CheckSearches(*compiled, letters.size(), false);
    CompiledRebus exact = *compiled;
    exact.CompareExactly(ExactEquality(rebus.text, letters));
    CheckSearches(exact, letters.size(), true);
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
    }
  }
  return 0;
}
