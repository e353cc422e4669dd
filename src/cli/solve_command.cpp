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
  void SetProgressMax(std::int64_t maximum) override {
    maximum_ = maximum;
    console_.SetProgressMaximum(maximum);
  }
  void SetProgressPosition(std::int64_t position) override {
    console_.ReportSparseProgress(position);
  }
  // The bar moves by tenths of a percent (and redraws at most ten times a second); when nobody
  // watches, only the end is reported.
  std::int64_t ProgressSpacing() const override {
    return console_.WatchesProgress() ? maximum_ / 1000 : kLastProgressReportOnly;
  }
  void SetWindowCaption(const std::string& text) override { console_.SetCaption(text); }
  void FocusInput() override {}

 private:
  ConsoleRun& console_;
  std::string header_;
  std::int64_t maximum_ = 0;
};

}  // namespace

int RunSolve(const std::string& rebus, bool allow_leading_zeros) {
  if (SharedEvaluator == nullptr) SharedEvaluator = new TEvaluator;
  ConsoleRun console;
  ConsoleSolverOutput output(console);
  RunControl control;
  control.format_elapsed = FormatElapsedWithMilliseconds;
  SolveRebus(rebus, !allow_leading_zeros, output, control);
  // The header ends as "Найдено N решений".
  console.Finish(output.header());
  return console.refused() ? kExitRefused : kExitOk;
}

}  // namespace tsifroslov::cli
