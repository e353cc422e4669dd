// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/line_solve.h"

#include "evaluator/evaluator.h"
#include "rebus/solution_lines.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

namespace {

// Counts what one solve reports and ends it once the count passes the limit or the caller asks
// to stop.
class CountingOutput final : public SolverOutput {
 public:
  CountingOutput(const LineSolveSettings& settings, std::stop_token outer, LineVerdict& verdict)
      : settings_(settings), outer_(std::move(outer)), verdict_(verdict) {}

  std::stop_token token() const { return own_.get_token(); }
  bool stop_requested() const { return own_.stop_requested(); }

  void ShowError(const std::string& message, const std::string&) override {
    verdict_.outcome = LineOutcome::kRefused;
    verdict_.refusal = message;
  }
  void AddResult(const std::string& text) override {
    // The walk looks at the stop request only when it reports progress.
    if (capped()) return;
    ++verdict_.count;
    if (settings_.keep_solutions) verdict_.solutions.push_back(text);
    if (capped()) own_.request_stop();
  }
  std::int64_t ResultsBeforeStop() const override {
    return settings_.limit > 0 ? settings_.limit + 1 : 0;
  }
  void SetProgressPosition(std::int64_t position) override {
    // The run ends by moving the progress back to 0.
    if (position > 0) verdict_.reached = position;
    if (outer_.stop_requested()) own_.request_stop();
  }

 private:
  bool capped() const { return settings_.limit > 0 && verdict_.count > settings_.limit; }

  const LineSolveSettings& settings_;
  std::stop_token outer_;
  std::stop_source own_;
  LineVerdict& verdict_;
};

}  // namespace

LineVerdict SolveLine(const std::string& line, const LineSolveSettings& settings,
                      std::stop_token stop) {
  LineVerdict verdict;
  CountingOutput output(settings, std::move(stop), verdict);
  const RunControl control{output.token(), [](auto) { return std::string(); }};
  // Each thread solves with an evaluator of its own, so the lines of a run need not take turns.
  thread_local TEvaluator evaluator;
  SolveRebus(line, settings.lead_nil, evaluator, output, control);
  if (verdict.outcome == LineOutcome::kRefused) return verdict;
  if (settings.limit > 0 && verdict.count > settings.limit) {
    verdict.outcome = LineOutcome::kCapped;
  } else if (output.stop_requested()) {
    verdict.outcome = LineOutcome::kStopped;
  }
  return verdict;
}

}  // namespace tsifroslov
