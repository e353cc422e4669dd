#include <string>

#include "cli/commands.h"
#include "cli/console_run.h"
#include "rebus/solver.h"

namespace tsifroslov::cli {
namespace {

class ConsoleSolverOutput final : public SolverOutput {
 public:
  explicit ConsoleSolverOutput(ConsoleRun& console) : console_(console) {}

  void ShowError(const std::string& message, const std::string&) override {
    console_.Refuse(message);
  }
  void AddResult(const std::string& text) override { console_.AddLine(text); }
  void SetProgressMax(std::int64_t maximum) override { console_.SetProgressMaximum(maximum); }
  void SetProgressPosition(std::int64_t position) override { console_.ReportProgress(position); }

 private:
  ConsoleRun& console_;
};

}  // namespace

int RunSolve(const std::string& rebus, bool allow_leading_zeros) {
  ConsoleRun console;
  ConsoleSolverOutput output(console);
  TEvaluator evaluator;
  const RunOutcome outcome = SolveRebus(rebus, !allow_leading_zeros, evaluator, output);
  console.Finish(outcome, SolutionCountText(outcome.count));
  return outcome.ending == RunOutcome::Ending::kRefused ? kExitRefused : kExitOk;
}

}  // namespace tsifroslov::cli
