// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "cli/commands.h"
#include "cli/engine_batch.h"
#include "cli/json_format.h"
#include "cli/json_text.h"
#include "cli/plain_format.h"
#include "rebus/composed_lines.h"
#include "rebus/composer.h"

namespace tsifroslov::cli {
namespace {

// Runs compose on a word or a batch of words and turns the composer's callbacks into printed
// results. RunCompose hands over to RunComposeSolve when the lines are to be solved; otherwise it
// picks a format and lets RunEngineBatch call ComposeRebuses for each text. The adapter between
// them holds only a reference to the ConsoleRun, so it must not outlive that run.
class ConsoleComposerOutput final : public ComposerOutput {
 public:
  explicit ConsoleComposerOutput(ConsoleRun& run) : run_(run) {}

  void ShowError(const std::string& message, const std::string&) override { run_.Refuse(message); }
  void AddResult(const std::string& text) override { run_.AddLine(text); }
  void SetProgressMax(std::int64_t maximum) override { run_.SetProgressMaximum(maximum); }
  void SetProgressPosition(std::int64_t position) override { run_.ReportProgress(position); }

 private:
  ConsoleRun& run_;
};

std::string LineJson(const std::string&, const std::string& line) { return JsonString(line); }

}  // namespace

int RunCompose(Session& session) {
  if (session.invocation.solve_lines) return RunComposeSolve(session);
  PlainFormat plain(session.console, session.invocation, "строк");
  JsonFormat json(session.console, "lines", LineJson);
  // The cast gives both branches one type, since a conditional cannot combine two different
  // classes by itself.
  ResultFormat& format = session.invocation.json ? static_cast<ResultFormat&>(json) : plain;
  return RunEngineBatch(session, format, CleanWord, [&](const std::string& text, ConsoleRun& run) {
    ConsoleComposerOutput output(run);
    return ComposeRebuses(text, output, run.control());
  });
}

}  // namespace tsifroslov::cli
