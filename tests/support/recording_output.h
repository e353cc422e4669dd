// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rebus/solution_lines.h"
#include "rebus/solver_output.h"

namespace tsifroslov {

// Records every call of a solve or compose run as "Operation(arguments)", in order.
class RecordingOutput : public SolverOutput {
 public:
  std::vector<std::string> calls;
  // Called after a progress position, or a result, has been recorded.
  std::function<void(std::int64_t)> on_progress;
  std::function<void(const std::string&)> on_result;
  // What `ProgressSpacing` answers.
  std::int64_t spacing = kEveryProgressReport;
  // Set, the output takes solutions as counters, and a solution handed over as its counter is
  // recorded as the `AddResult` of its line; one handed over as text is then recorded as
  // "AddResultAsText", so that a run that does not hand over counters differs.
  std::optional<SolutionLines> counter_lines;
  // What `ResultsBeforeStop` answers (the test's own stop request must match it).
  std::int64_t results_before_stop = 0;

  void SetInputsEnabled(bool enabled) override {
    Record("SetInputsEnabled", enabled ? "true" : "false");
  }
  void SetStatus(const std::string& text) override { Record("SetStatus", text); }
  void SetResultsHeader(const std::string& text) override { Record("SetResultsHeader", text); }
  void RepaintWindow() override { Record("RepaintWindow", ""); }
  void ShowError(const std::string& message, const std::string& caption) override {
    Record("ShowError", message + ", " + caption);
  }
  void ClearResults() override { Record("ClearResults", ""); }
  void AddResult(const std::string& text) override {
    Record(counter_lines ? "AddResultAsText" : "AddResult", text);
    if (on_result) on_result(text);
  }
  bool TakesSolutionCounters() const override { return counter_lines.has_value(); }
  void AddSolution(std::int64_t counter) override {
    if (!counter_lines) {
      Record("AddSolution", std::to_string(counter));
      return;
    }
    const std::string line = counter_lines->Line(counter);
    Record("AddResult", line);
    if (on_result) on_result(line);
  }
  void SetProgressMax(std::int64_t maximum) override {
    Record("SetProgressMax", std::to_string(maximum));
  }
  void SetProgressPosition(std::int64_t position) override {
    Record("SetProgressPosition", std::to_string(position));
    if (on_progress) on_progress(position);
  }
  void SetWindowCaption(const std::string& text) override { Record("SetWindowCaption", text); }
  void FocusInput() override { Record("FocusInput", ""); }
  std::int64_t ProgressSpacing() const override { return spacing; }
  std::int64_t ResultsBeforeStop() const override { return results_before_stop; }

  // The texts of the recorded `AddResult` calls.
  std::vector<std::string> Results() const {
    const std::string prefix = "AddResult(";
    std::vector<std::string> results;
    for (const std::string& call : calls) {
      if (call.starts_with(prefix)) {
        results.push_back(call.substr(prefix.size(), call.size() - prefix.size() - 1));
      }
    }
    return results;
  }

 private:
  void Record(const std::string& operation, const std::string& arguments) {
    calls.push_back(operation + "(" + arguments + ")");
  }
};

}  // namespace tsifroslov
