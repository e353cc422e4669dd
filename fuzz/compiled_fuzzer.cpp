// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled form of a rebus against the literal path, on any rebus text and any sequence of
// digit changes: the candidate text, `Holds`, the sides bit for bit and the pruning claims must
// all agree with what `IsEquality` computes from the text, the exact verdict with
// `IsExactEquality`, and its invariants hold after every change (in the sanitizer builds that
// check them). For short rebuses the whole run of `SolveRebus` must report exactly what
// `SolveRebusLiteral` reports, with either comparison of the sides. Any disagreement aborts.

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
      Check(exact.Holds() == IsExactEquality(candidate));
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

  if (letters.size() <= kMaxLettersRun) {
    const bool lead_nil = input.ConsumeBool();
    for (const Equality equality : {Equality::kExact, Equality::kDouble}) {
      // The elapsed time is the one report in which the two runs may differ.
      RunControl control;
      control.format_elapsed = [](std::chrono::milliseconds) { return std::string("T"); };
      control.equality = equality;
      RecordingOutput fast;
      RecordingOutput literal;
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
