// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/solver.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "rebus/compiled/compiled_rebus.h"
#include "rebus/digit_walk.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/letter_limit.h"
#include "rebus/powers_of_ten.h"
#include "rebus/rebus_refusal.h"
#include "rebus/search/leading_zero_letters.h"
#include "rebus/search/progress_reporter.h"
#include "rebus/search/search_run.h"
#include "rebus/search/sparse_walk.h"
#include "rebus/solution_hand_over.h"
#include "rebus/solution_lines.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

namespace {

// 10^0 ... 10^10: the ten-letter bound and the farthest skip still fit in 64 bits.
constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, kLetterLimit + 1>();

// The lower position of the first equal pair (d_p, d_q), p from the top down and q below p from
// p - 1 down; -1 when all digits differ.
int RepeatedDigitPosition(const std::array<int, kLetterLimit>& digits, std::size_t n) {
  for (std::size_t p = n; p-- > 1;) {
    for (std::size_t q = p; q-- > 0;) {
      if (digits[p] == digits[q]) return static_cast<int>(q);
    }
  }
  return -1;
}

// The walk as the counter goes: every counter is looked at, every candidate is built as text
// and judged by `IsEquality`. False when a stop was requested.
bool WalkLiteral(const std::string& prepared, const std::vector<std::string_view>& letters,
                 TEvaluator& evaluator, bool refuse_leading_zeros, SolverOutput& output,
                 const RunControl& control, std::int64_t& count) {
  const std::size_t n = letters.size();
  const std::int64_t bound = kPowersOfTen[n] - 1;
  std::array<int, kLetterLimit> digits{};
  ProgressReporter reporter(output, control, static_cast<int>(n));
  SolutionHandOver hand_over(output, refuse_leading_zeros);
  std::int64_t counter = 0;
  while (counter <= bound) {
    for (std::size_t i = 0; i < n; ++i) {
      digits[i] = static_cast<int>(counter / kPowersOfTen[i] % 10);
    }

    if (const int k = RepeatedDigitPosition(digits, n); k >= 0) {
      counter = (counter / kPowersOfTen[static_cast<std::size_t>(k)] + 1) *
                kPowersOfTen[static_cast<std::size_t>(k)];
    } else {
      std::string candidate = prepared;
      for (std::size_t j = 0; j < n; ++j) {
        const char digit = static_cast<char>('0' + digits[j]);
        candidate = ReplaceChar(candidate, letters[j], std::string_view(&digit, 1));
      }
      const bool holds = control.equality == Equality::kExact
                             ? IsExactEquality(candidate, evaluator)
                             : IsEquality(candidate, evaluator);
      if (holds && hand_over.Add(counter, [&]() -> const std::string& { return candidate; })) {
        ++count;
      }
      ++counter;
    }

    if (counter % 1000 == 0 && !reporter.Report(counter)) return false;
  }
  return true;
}

// The same candidates and reports in the same order, from the compiled rebus and the walk
// without idle steps.
class CompiledVisitor {
 public:
  // `rule`: what the leading-zero rule asks of the digits, where it applies.
  CompiledVisitor(CompiledRebus& rebus, const LeadingZeroLetters& rule, SolverOutput& output,
                  ProgressReporter& reporter, std::int64_t& count)
      : rebus_(rebus),
        refuses_all_(rule.refuses_all),
        nonzero_(rule.nonzero),
        // The rule is applied here, by the letters' digits.
        hand_over_(output, false),
        reporter_(reporter),
        count_(count) {}

  // Counter digit i belongs to letter i + 1, the letter list's entry i.
  void Assign(int position, int digit) {
    rebus_.Assign(static_cast<std::size_t>(position), digit);
    const auto bit = static_cast<std::uint16_t>(1u << position);
    zero_letters_ =
        static_cast<std::uint16_t>(digit == 0 ? zero_letters_ | bit : zero_letters_ & ~bit);
  }

  void Candidate() {
    // A candidate that the leading-zero rule refuses is not judged.
    if (refuses_all_ || (zero_letters_ & nonzero_) != 0) return;
    // Only an equality is handed over, and its text written only where it is needed.
    if (rebus_.Holds() && hand_over_.Add(rebus_.Counter(), [this]() -> const std::string& {
          rebus_.WriteCandidateText(line_);
          return line_;
        })) {
      ++count_;
    }
  }

  bool MayHold(int low_positions) const {
    // The letters from `low_positions` on are assigned: a 0 that the rule refuses among them
    // rules the block out.
    if (refuses_all_ || ((zero_letters_ & nonzero_) >> low_positions) != 0) return false;
    return rebus_.MayHoldWithLowLetters(static_cast<std::size_t>(low_positions));
  }

  bool Progress(std::int64_t counter) { return reporter_.Report(counter); }

 private:
  CompiledRebus& rebus_;
  const bool refuses_all_;
  // Bit j: letter j may not be 0.
  const std::uint16_t nonzero_;
  // Bit j: letter j stands for 0.
  std::uint16_t zero_letters_ = 0;
  SolutionHandOver hand_over_;
  ProgressReporter& reporter_;
  std::int64_t& count_;
  // The line of the solution being handed over.
  std::string line_;
};

bool WalkCompiled(CompiledRebus& rebus, std::size_t n, bool refuse_leading_zeros,
                  SolverOutput& output, const RunControl& control, std::int64_t& count) {
  if (const std::optional<bool> searched =
          SolveBySearch(rebus, n, refuse_leading_zeros, output, control, count)) {
    return *searched;
  }
  ProgressReporter reporter(output, control, static_cast<int>(n));
  const LeadingZeroLetters rule =
      refuse_leading_zeros ? FindLeadingZeroLetters(rebus, n) : LeadingZeroLetters{};
  CompiledVisitor visitor(rebus, rule, output, reporter, count);
  if (!reporter.PassesEvery()) {
    return SparseWalk<CompiledVisitor>(static_cast<int>(n), visitor, reporter).Run();
  }
  DigitWalk<CompiledVisitor> walk(static_cast<int>(n), visitor);
  return walk.Run();
}

enum class Path { kCompiled, kLiteral };

RunOutcome Solve(const std::string& text, bool refuse_leading_zeros, TEvaluator& evaluator,
                 SolverOutput& output, const RunControl& control, Path path) {
  output.SetInputsEnabled(false);
  const std::string prepared = PrepareRebusText(text);
  const auto start = std::chrono::steady_clock::now();
  output.SetStatus("Статус: Проверка");
  output.SetResultsHeader("Найденные решения:");
  output.RepaintWindow();

  // Views into `prepared`, split as it is: removing the signs first could join stray bytes.
  const std::vector<std::string_view> letters = LetterList(prepared);

  if (std::string refusal = RebusRefusal(prepared, letters.size()); !refusal.empty()) {
    output.ShowError(refusal, "Ошибка!");
    output.SetStatus("Статус: Проверьте ввод ребуса!");
    EndRun(output);
    return RunOutcome::Refused(std::move(refusal));
  }

  const std::size_t n = letters.size();
  output.ClearResults();
  std::int64_t count = 0;
  output.SetStatus("Статус: Подбор решений");
  output.RepaintWindow();

  const std::int64_t bound = kPowersOfTen[n] - 1;
  output.SetProgressMax(bound);

  std::optional<CompiledRebus> compiled;
  if (path == Path::kCompiled) compiled = CompiledRebus::Compile(prepared, letters, evaluator);
  if (compiled && control.equality == Equality::kExact)
    compiled->CompareExactly(ExactEquality(prepared, letters));
  const bool finished =
      compiled
          ? WalkCompiled(*compiled, n, refuse_leading_zeros, output, control, count)
          : WalkLiteral(prepared, letters, evaluator, refuse_leading_zeros, output, control, count);

  if (!finished) {
    EndRun(output);
    return RunOutcome::Stopped(count);
  }
  return RunOutcome::Finished(count, FinishSolveRun(output, control, start, count));
}

}  // namespace

std::string SolutionCountText(std::int64_t count) {
  return "Найдено " + std::to_string(count) + " решений";
}

std::chrono::milliseconds FinishSolveRun(SolverOutput& output, const RunControl& control,
                                         std::chrono::steady_clock::time_point start,
                                         std::int64_t count) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  output.SetWindowCaption("Цифрослов: " + control.format_elapsed(elapsed));
  output.SetResultsHeader(SolutionCountText(count));
  output.SetStatus("Статус: Готово");
  EndRun(output);
  return elapsed;
}

RunOutcome SolveRebus(const std::string& text, bool LeadNil, TEvaluator& evaluator,
                      SolverOutput& output, const RunControl& control) {
  return Solve(text, LeadNil, evaluator, output, control, Path::kCompiled);
}

RunOutcome SolveRebusLiteral(const std::string& text, bool LeadNil, TEvaluator& evaluator,
                             SolverOutput& output, const RunControl& control) {
  return Solve(text, LeadNil, evaluator, output, control, Path::kLiteral);
}

}  // namespace tsifroslov
