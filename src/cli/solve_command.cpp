#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/elapsed_format.h"
#include "cli/report_throttle.h"
#include "cli/result_stream.h"
#include "cli/terminal_progress.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"

namespace tsifroslov::cli {
namespace {

// Lines to standard output, the outcome and any refusal to standard error.
class ConsoleSolverOutput final : public SolverOutput {
 public:
  bool refused() const { return refused_; }

  void SetInputsEnabled(bool) override {}
  void SetStatus(const std::string&) override {}
  void SetResultsHeader(const std::string& text) override { header_ = text; }
  void RepaintWindow() override {}
  void ShowError(const std::string& message, const std::string&) override {
    refused_ = true;
    progress_.Clear();
    std::fprintf(stderr, "%s\n", message.c_str());
  }
  void ClearResults() override {}
  void AddResult(const std::string& text) override { results_.WriteLine(text); }
  void SetProgressMax(std::int64_t maximum) override { progress_.SetMaximum(maximum); }
  void SetProgressPosition(std::int64_t position) override {
    if (!throttle_.Due()) return;
    progress_.SetPosition(position);
    results_.FlushIfDue();
  }
  void SetWindowCaption(const std::string& text) override { elapsed_ = ElapsedPartOfCaption(text); }
  void FocusInput() override {}

  void Finish() {
    results_.Flush();
    progress_.Clear();
    if (!refused_) std::fprintf(stderr, "%s\nВремя: %s\n", header_.c_str(), elapsed_.c_str());
  }

 private:
  ResultStream results_;
  TerminalProgress progress_;
  ReportThrottle throttle_;
  std::string header_;
  std::string elapsed_;
  bool refused_ = false;
};

}  // namespace

int RunSolve(const std::string& rebus, bool allow_leading_zeros) {
  if (SharedEvaluator == nullptr) SharedEvaluator = new TEvaluator;
  ConsoleSolverOutput output;
  RunControl control;
  control.format_elapsed = FormatElapsedWithMilliseconds;
  SolveRebus(rebus, !allow_leading_zeros, output, control);
  output.Finish();
  return output.refused() ? kExitRefused : kExitOk;
}

}  // namespace tsifroslov::cli
