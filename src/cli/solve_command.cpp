#include <string>

#include "cli/commands.h"
#include "cli/console_run.h"
#include "cli/elapsed_format.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"

namespace tsifroslov::cli {
namespace {

class ConsoleSolverOutput final : public SolverOutput {
 public:
  explicit ConsoleSolverOutput(ConsoleRun& console) : console_(console) {}

  const std::string& header() const { return header_; }

  void SetInputsEnabled(bool) override {}
  void SetStatus(const std::string&) override {}
  void SetResultsHeader(const std::string& text) override { header_ = text; }
  void RepaintWindow() override {}
  void ShowError(const std::string& message, const std::string&) override {
    console_.Refuse(message);
  }
  void ClearResults() override {}
  void AddResult(const std::string& text) override { console_.AddLine(text); }
  void SetProgressMax(std::int64_t maximum) override { console_.SetProgressMaximum(maximum); }
  void SetProgressPosition(std::int64_t position) override { console_.ReportProgress(position); }
  void SetWindowCaption(const std::string& text) override { console_.SetCaption(text); }
  void FocusInput() override {}

 private:
  ConsoleRun& console_;
  std::string header_;
};

}  // namespace

int RunSolve(const std::string& rebus, bool allow_leading_zeros, bool double_equality) {
  if (SharedEvaluator == nullptr) SharedEvaluator = new TEvaluator;
  ConsoleRun console;
  ConsoleSolverOutput output(console);
  RunControl control;
  control.format_elapsed = FormatElapsedWithMilliseconds;
  if (double_equality) control.equality = Equality::kDouble;
  SolveRebus(rebus, !allow_leading_zeros, output, control);
  // The header ends as "Найдено N решений".
  console.Finish(output.header());
  return console.refused() ? kExitRefused : kExitOk;
}

}  // namespace tsifroslov::cli
