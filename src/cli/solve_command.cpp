// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "cli/commands.h"
#include "cli/engine_batch.h"
#include "cli/json_format.h"
#include "cli/json_text.h"
#include "cli/plain_format.h"
#include "cli/solution_letters.h"
#include "rebus/solution_lines.h"
#include "rebus/solver.h"

namespace tsifroslov::cli {
namespace {

class ConsoleSolverOutput final : public SolverOutput {
 public:
  explicit ConsoleSolverOutput(ConsoleRun& run) : run_(run) {}

  void ShowError(const std::string& message, const std::string&) override { run_.Refuse(message); }
  void AddResult(const std::string& text) override { run_.AddLine(text); }
  void SetProgressMax(std::int64_t maximum) override {
    maximum_ = maximum;
    run_.SetProgressMaximum(maximum);
  }
  void SetProgressPosition(std::int64_t position) override { run_.ReportSparseProgress(position); }
  // The bar moves by tenths of a percent (and redraws at most ten times a second); when nobody
  // watches, only the end is reported.
  std::int64_t ProgressSpacing() const override {
    return run_.WatchesProgress() ? maximum_ / 1000 : kLastProgressReportOnly;
  }

 private:
  ConsoleRun& run_;
  std::int64_t maximum_ = 0;
};

// {"line":"9567+1085=10652","letters":{"s":9,"e":5,...}}
std::string SolutionJson(const std::string& prepared, const std::string& line) {
  std::string json = "{\"line\":" + JsonString(line) + ",\"letters\":{";
  bool first = true;
  for (const auto& [letter, digit] : SolutionLetters(prepared, line)) {
    if (!first) json += ',';
    first = false;
    json += JsonString(letter) + ":" + digit;
  }
  return json + "}}";
}

}  // namespace

int RunSolve(Session& session) {
  TEvaluator evaluator;
  PlainFormat plain(session.console, session.invocation, "решений");
  JsonFormat json(session.console, "solutions", SolutionJson);
  ResultFormat& format = session.invocation.json ? static_cast<ResultFormat&>(json) : plain;
  return RunEngineBatch(
      session, format, PrepareRebusText, [&](const std::string& text, ConsoleRun& run) {
        ConsoleSolverOutput output(run);
        RunControl control = run.control();
        if (session.invocation.double_equality) control.equality = Equality::kDouble;
        return SolveRebus(text, !session.invocation.allow_leading_zeros, evaluator, output,
                          control);
      });
}

}  // namespace tsifroslov::cli
