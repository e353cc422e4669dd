// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/engine_batch.h"

#include "cli/batch.h"
#include "cli/exit_status.h"
#include "cli/letter_notes.h"

namespace tsifroslov::cli {

int RunEngineBatch(Session& session, ResultFormat& format,
                   std::string (*prepare)(const std::string&), const EngineRun& run_engine) {
  return RunBatch(session, [&](const BatchItem& item) {
    for (const std::string& note : LetterNotes(item.text)) {
      session.console.Message(item.MessagePrefix() + note);
    }
    format.Begin(item, prepare(item.text));
    ConsoleRun run(session.console, format, session.signals.token());
    return run.Finish(run_engine(item.text, run)).outcome == RunOutcome::Ending::kRefused ? kExitRefused : kExitOk;
  });
}

}  // namespace tsifroslov::cli
