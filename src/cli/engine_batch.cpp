// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/engine_batch.h"

#include "cli/batch.h"
#include "cli/exit_status.h"
#include "cli/letter_notes.h"

namespace tsifroslov::cli {

// Runs an engine over the items that RunBatch supplies: letter notes come first, then the format's
// beginning, the engine run and Finish, whose outcome becomes the item's exit status.
int RunEngineBatch(Session& session, ResultFormat& format, const TextView& prepare,
                   const EngineRun& run_engine, const TextView& noted) {
  return RunBatch(session, [&](const BatchItem& item) {
    // Without a `noted` function the notes are about the item's text as it was read.
    for (const std::string& note : LetterNotes(noted ? noted(item.text) : item.text)) {
      session.console.Message(item.MessagePrefix() + note);
    }
    format.Begin(item, prepare(item.text));
    ConsoleRun run(session.console, format, session.signals);
    switch (run.Finish(run_engine(item.text, run)).outcome) {
      case RunOutcome::Ending::kRefused:
        return kExitRefused;
      case RunOutcome::Ending::kLimited:
        return kExitStoppedEarly;
      // A stopped item counts as success here, because RunBatch itself returns the signal's
      // status.
      case RunOutcome::Ending::kStopped:
      case RunOutcome::Ending::kFinished:
        break;
    }
    return kExitOk;
  });
}

}  // namespace tsifroslov::cli
