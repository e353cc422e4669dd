#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/elapsed_format.h"
#include "cli/report_throttle.h"
#include "cli/result_stream.h"
#include "cli/terminal_progress.h"
#include "rebus/composer.h"

namespace tsifroslov::cli {
namespace {

// Lines to standard output, the time taken and any refusal to standard error.
class ConsoleComposerOutput final : public ComposerOutput {
 public:
  bool refused() const { return refused_; }

  void SetStatus(const std::string&) override {}
  void SetProgressMax(std::int32_t maximum) override { progress_.SetMaximum(maximum); }
  void SetProgressPosition(std::int32_t position) override {
    if (!throttle_.Due()) return;
    progress_.SetPosition(position);
    results_.FlushIfDue();
  }
  void ClearResults() override {}
  void AddResult(const std::string& text) override { results_.WriteLine(text); }
  void SetWindowCaption(const std::string& text) override { elapsed_ = ElapsedPartOfCaption(text); }
  void ShowError(const std::string& message, const std::string&) override {
    refused_ = true;
    progress_.Clear();
    std::fprintf(stderr, "%s\n", message.c_str());
  }
  void SetInputsEnabled(bool) override {}
  void FocusInput() override {}

  void Finish() {
    results_.Flush();
    progress_.Clear();
    if (!refused_) std::fprintf(stderr, "Время: %s\n", elapsed_.c_str());
  }

 private:
  ResultStream results_;
  TerminalProgress progress_;
  ReportThrottle throttle_;
  std::string elapsed_;
  bool refused_ = false;
};

}  // namespace

int RunCompose(const std::string& word) {
  ConsoleComposerOutput output;
  RunControl control;
  control.format_elapsed = FormatElapsedWithMilliseconds;
  ComposeRebuses(word, output, control);
  output.Finish();
  return output.refused() ? kExitRefused : kExitOk;
}

}  // namespace tsifroslov::cli
