// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/system/system_solver.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <stop_token>
#include <string_view>
#include <utility>

#include "rebus/letter_limit.h"
#include "rebus/powers_of_ten.h"
#include "rebus/rebus_refusal.h"
#include "rebus/solution_lines.h"
#include "rebus/solver.h"
#include "rebus/system/system_search.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

namespace {

// Runs a system of rebuses from the input check to the final report, with an optional limit on the
// listed solutions. A single rebus goes through SolveRebus behind LimitedOutput, which counts the
// lines and stops the run once the limit is passed. Several rebuses are prepared and checked one
// by one, share one letter list and go to SystemSearch, whose finds are written out only after the
// search is complete. In both cases a limit of 0 or less means no limit.
constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, kLetterLimit + 1>();

// Passes a run's reports on and holds back every line after the first `limit`; the line after
// them asks the run to stop, since it shows that more exist.
class LimitedOutput final : public SolverOutput {
 public:
  LimitedOutput(SolverOutput& output, std::int64_t limit, std::stop_source& stop)
      : output_(output), limit_(limit), stop_(stop) {}

  // `lines_` also counts lines held back: with a limit of 3, the fourth line makes this true while
  // Listed stays at 3.
  bool Exceeded() const { return lines_ > limit_; }
  std::int64_t Listed() const { return std::min(lines_, limit_); }

  void SetInputsEnabled(bool enabled) override { output_.SetInputsEnabled(enabled); }
  void SetStatus(const std::string& text) override { output_.SetStatus(text); }
  void ShowError(const std::string& message, const std::string& caption) override {
    output_.ShowError(message, caption);
  }
  void ClearResults() override { output_.ClearResults(); }
  // TakesSolutionCounters keeps its default here, so solutions arrive as lines and are counted,
  // even if the wrapped output would take counters.
  void AddResult(const std::string& text) override {
    if (++lines_ <= limit_) {
      output_.AddResult(text);
    } else {
      stop_.request_stop();
    }
  }
  void SetProgressMax(std::int64_t maximum) override { output_.SetProgressMax(maximum); }
  void SetProgressPosition(std::int64_t position) override {
    output_.SetProgressPosition(position);
  }
  void SetWindowCaption(const std::string& text) override { output_.SetWindowCaption(text); }
  void FocusInput() override { output_.FocusInput(); }
  void SetResultsHeader(const std::string& text) override { output_.SetResultsHeader(text); }
  void RepaintWindow() override { output_.RepaintWindow(); }
  std::int64_t ProgressSpacing() const override { return output_.ProgressSpacing(); }
  // One more than the limit, because only the line after the last listed one shows that the limit
  // cut something off.
  std::int64_t ResultsBeforeStop() const override { return limit_ + 1; }

 private:
  SolverOutput& output_;
  const std::int64_t limit_;
  std::stop_source& stop_;
  std::int64_t lines_ = 0;
};

// A system of one rebus: the rebus's own run, held to the limit.
RunOutcome SolveOne(const std::string& text, bool refuse_leading_zeros, TEvaluator& evaluator,
                    SolverOutput& output, const RunControl& control, std::int64_t limit) {
  if (limit <= 0) return SolveRebus(text, refuse_leading_zeros, evaluator, output, control);
  const auto start = std::chrono::steady_clock::now();
  // The run gets a stop source of its own, so reaching the limit does not stop anything else that
  // shares the caller's token. A stop from the caller is forwarded, at once if it was requested
  // already. `forward` is declared after `stop` and so destroyed before it, which keeps the
  // captured reference valid.
  std::stop_source stop;
  const std::stop_callback forward(control.stop, [&] { stop.request_stop(); });
  RunControl limited_control = control;
  limited_control.stop = stop.get_token();
  LimitedOutput limited(output, limit, stop);
  RunOutcome outcome = SolveRebus(text, refuse_leading_zeros, evaluator, limited, limited_control);
  if (outcome.ending == RunOutcome::Ending::kRefused) return outcome;
  // Asked before the ending is looked at: passing the limit requests a stop itself, so the run may
  // report Stopped, or Finished if it ended before noticing. Either way the result is Limited.
  if (limited.Exceeded()) {
    return RunOutcome::Limited(limited.Listed(),
                               std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start));
  }
  if (outcome.ending == RunOutcome::Ending::kStopped) return RunOutcome::Stopped(limited.Listed());
  return outcome;
}

}  // namespace

// A letter's place in this list is its digit's place in the counter. Letters keep the order of
// their first appearance over all texts, repeats are skipped, and the strings are copies that do
// not depend on `prepared`.
std::vector<std::string> SystemLetters(const std::vector<std::string>& prepared) {
  std::vector<std::string> letters;
  for (const std::string& text : prepared) {
    for (const std::string_view letter : LetterList(text)) {
      if (std::find(letters.begin(), letters.end(), letter) == letters.end())
        letters.emplace_back(letter);
    }
  }
  return letters;
}

RunOutcome SolveSystem(const std::vector<std::string>& rebuses, bool LeadNil, TEvaluator& evaluator,
                       SolverOutput& output, const RunControl& control, std::int64_t limit) {
  if (rebuses.size() == 1) return SolveOne(rebuses[0], LeadNil, evaluator, output, control, limit);

  output.SetInputsEnabled(false);
  const auto start = std::chrono::steady_clock::now();
  output.SetStatus("Статус: Проверка");
  output.SetResultsHeader("Найденные решения:");
  output.RepaintWindow();
  // The message is shown before it is moved into the outcome; after the move it could no longer be
  // read.
  const auto refuse = [&](std::string refusal) {
    output.ShowError(refusal, "Ошибка!");
    output.SetStatus("Статус: Проверьте ввод ребуса!");
    EndRun(output);
    return RunOutcome::Refused(std::move(refusal));
  };

  std::vector<std::string> prepared;
  for (std::size_t i = 0; i < rebuses.size(); ++i) {
    prepared.push_back(PrepareRebusText(rebuses[i]));
    if (std::string refusal = RebusRefusal(prepared.back(), LetterList(prepared.back()).size());
        !refusal.empty()) {
      // The first refused rebus ends the run, named by its place counted from 1.
      return refuse("Ребус " + std::to_string(i + 1) + ": " + refusal);
    }
  }
  const std::vector<std::string> letters = SystemLetters(prepared);
  // Rebuses that pass one by one can still have too many letters together. More than ten could not
  // get distinct digits, and the table of powers ends at the limit.
  if (letters.size() > kLetterLimit) return refuse("Не более 10 различных букв во всех ребусах!");
  // The views point into `letters`, which has to stay unchanged as long as `search` is used.
  const std::vector<std::string_view> views(letters.begin(), letters.end());

  output.ClearResults();
  output.SetStatus("Статус: Подбор решений");
  output.RepaintWindow();
  // The greatest counter value, 999 for three letters.
  const std::int64_t bound = kPowersOfTen[letters.size()] - 1;
  output.SetProgressMax(bound);

  SystemSearch search(prepared, views, LeadNil, control.equality, evaluator);
  const std::optional<std::vector<std::int64_t>> found = search.Solutions(control.stop);
  if (!found) {
    EndRun(output);
    // No line has been written at this point, so the count is 0 even if the search had finds.
    return RunOutcome::Stopped(0);
  }
  // The search has found everything by now, so a system with exactly `limit` solutions counts as
  // finished, not limited.
  const bool limited = limit > 0 && static_cast<std::int64_t>(found->size()) > limit;
  const std::int64_t count = limited ? limit : static_cast<std::int64_t>(found->size());
  // The finds are in increasing order, so a limit keeps those with the smallest counters.
  for (std::int64_t i = 0; i < count; ++i) {
    output.AddResult(search.Line((*found)[static_cast<std::size_t>(i)]));
  }
  // The search makes no progress reports, so the position goes to its maximum in one step, before
  // the run is ended below.
  output.SetProgressPosition(bound);
  // The header gets the number of listed lines, and the time includes writing them.
  const auto elapsed = FinishSolveRun(output, control, start, count);
  return limited ? RunOutcome::Limited(count, elapsed) : RunOutcome::Finished(count, elapsed);
}

}  // namespace tsifroslov
