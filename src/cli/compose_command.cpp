// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "cli/commands.h"
#include "cli/console_run.h"
#include "cli/elapsed_format.h"
#include "rebus/composer.h"

namespace tsifroslov::cli {
namespace {

class ConsoleComposerOutput final : public ComposerOutput {
 public:
  explicit ConsoleComposerOutput(ConsoleRun& console) : console_(console) {}

  void SetStatus(const std::string&) override {}
  void SetProgressMax(std::int32_t maximum) override { console_.SetProgressMaximum(maximum); }
  void SetProgressPosition(std::int32_t position) override { console_.ReportProgress(position); }
  void ClearResults() override {}
  void AddResult(const std::string& text) override { console_.AddLine(text); }
  void SetWindowCaption(const std::string& text) override { console_.SetCaption(text); }
  void ShowError(const std::string& message, const std::string&) override {
    console_.Refuse(message);
  }
  void SetInputsEnabled(bool) override {}
  void FocusInput() override {}

 private:
  ConsoleRun& console_;
};

}  // namespace

int RunCompose(const std::string& word) {
  ConsoleRun console;
  ConsoleComposerOutput output(console);
  RunControl control;
  control.format_elapsed = FormatElapsedWithMilliseconds;
  ComposeRebuses(word, output, control);
  console.Finish({});
  return console.refused() ? kExitRefused : kExitOk;
}

}  // namespace tsifroslov::cli
