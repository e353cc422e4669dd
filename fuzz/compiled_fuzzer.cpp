// The compiled form of a rebus against the literal path, on any rebus text and any sequence of
// digit changes: the candidate text, `Holds`, the sides bit for bit and the pruning claims must
// all agree with what `IsEquality` computes from the text. For short rebuses the whole run of
// `SolveRebus` must report exactly what `SolveRebusLiteral` reports. Any disagreement aborts.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evaluation_failure.h"
#include "evaluator/evaluator.h"
#include "rebus/compiled_rebus.h"
#include "rebus/solver.h"
#include "rebus/solver_output.h"
#include "rebus/text_routines.h"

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

CandidateSides LiteralSides(const std::string& candidate) {
  const auto evaluate = [](std::string side, double& value) {
    if (side.empty()) side = "0";
    try {
      value = EvaluateText(side);
    } catch (const EvaluationFailure&) {
      return false;
    }
    return SharedEvaluator->ErrorCode == ERR_NONE;
  };
  CandidateSides sides;
  if (!evaluate(GetSide(candidate, "=", false), sides.left) ||
      !evaluate(GetSide(candidate, "=", true), sides.right)) {
    return {true, 0, 0};
  }
  return sides;
}

bool SameBits(const CandidateSides& a, const CandidateSides& b) {
  return a.failed == b.failed &&
         std::bit_cast<std::uint64_t>(a.left) == std::bit_cast<std::uint64_t>(b.left) &&
         std::bit_cast<std::uint64_t>(a.right) == std::bit_cast<std::uint64_t>(b.right);
}

std::string Candidate(const std::string& prepared, const std::vector<std::string_view>& letters,
                      const std::array<int, 10>& digits) {
  std::string text = prepared;
  for (std::size_t j = 0; j < letters.size(); ++j) {
    const char digit = static_cast<char>('0' + digits[j]);
    text = ReplaceChar(text, letters[j], std::string_view(&digit, 1));
  }
  return text;
}

// Every report of a run but the elapsed time.
class RecordingOutput final : public SolverOutput {
 public:
  std::vector<std::string> calls;

  void SetInputsEnabled(bool enabled) override { calls.push_back(enabled ? "+" : "-"); }
  void SetStatus(const std::string& text) override { calls.push_back("s " + text); }
  void SetResultsHeader(const std::string& text) override { calls.push_back("h " + text); }
  void RepaintWindow() override { calls.push_back("paint"); }
  void ShowError(const std::string& message, const std::string& caption) override {
    calls.push_back("e " + message + caption);
  }
  void ClearResults() override { calls.push_back("clear"); }
  void AddResult(const std::string& text) override { calls.push_back("r " + text); }
  void SetProgressMax(std::int64_t maximum) override {
    calls.push_back("m " + std::to_string(maximum));
  }
  void SetProgressPosition(std::int64_t position) override {
    calls.push_back("p " + std::to_string(position));
  }
  void SetWindowCaption(const std::string&) override { calls.push_back("caption"); }
  void FocusInput() override { calls.push_back("focus"); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SharedEvaluator = new TEvaluator;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string prepared = DeleteAll(input.ConsumeRandomLengthString(kMaxTextBytes), " ");
  for (char& byte : prepared) {
    if (byte >= 'A' && byte <= 'Z') byte += 'a' - 'A';
  }
  if (EqualsCountWrong(prepared)) return -1;
  const std::vector<std::string_view> letters = LetterList(prepared);
  if (letters.empty() || letters.size() > CompiledRebus::kMaxLetters) return -1;

  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(prepared, letters, *SharedEvaluator);
  if (compiled) {
    std::array<int, 10> digits{};
    for (int step = 0; step <= kMaxSteps; ++step) {
      const std::string candidate = Candidate(prepared, letters, digits);
      Check(compiled->CandidateText() == candidate);
      const bool holds = IsEquality(candidate);
      Check(compiled->Holds() == holds);
      Check(SameBits(compiled->Sides(), LiteralSides(candidate)));
      Check(!(compiled->NeverHolds() && holds));
      for (std::size_t low = 1; low <= letters.size() && low <= kMaxLowLettersChecked; ++low) {
        if (compiled->MayHoldWithLowLetters(low)) continue;
        // The claim: no digits of the low letters make this candidate hold.
        std::array<int, 10> tried = digits;
        for (int combination = 0; combination < (low == 1 ? 10 : 100); ++combination) {
          tried[0] = combination % 10;
          if (low == 2) tried[1] = combination / 10;
          Check(!IsEquality(Candidate(prepared, letters, tried)));
        }
      }
      if (input.remaining_bytes() < 2) break;
      const auto letter = input.ConsumeIntegralInRange<std::size_t>(0, letters.size() - 1);
      const int digit = input.ConsumeIntegralInRange<int>(0, 9);
      digits[letter] = digit;
      compiled->Assign(letter, digit);
    }
  }

  if (letters.size() <= kMaxLettersRun) {
    const bool lead_nil = input.ConsumeBool();
    RecordingOutput fast;
    RecordingOutput literal;
    SolveRebus(prepared, lead_nil, fast);
    SolveRebusLiteral(prepared, lead_nil, literal);
    Check(fast.calls == literal.calls);
  }
  return 0;
}
