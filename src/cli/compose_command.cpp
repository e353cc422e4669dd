#include <string>

#include "cli/commands.h"
#include "cli/console_run.h"
#include "rebus/composer.h"

namespace tsifroslov::cli {
namespace {

class ConsoleComposerOutput final : public ComposerOutput {
 public:
  explicit ConsoleComposerOutput(ConsoleRun& console) : console_(console) {}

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

int RunCompose(const std::string& word) {
  ConsoleRun console;
  ConsoleComposerOutput output(console);
  const RunOutcome outcome = ComposeRebuses(word, output);
  console.Finish(outcome);
  return outcome.ending == RunOutcome::Ending::kRefused ? kExitRefused : kExitOk;
}

}  // namespace tsifroslov::cli
