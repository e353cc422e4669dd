// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "cli/console_run.h"
#include "cli/result_format.h"
#include "cli/session.h"

namespace tsifroslov::cli {

// Runs the engine on one text, reporting to `run`, and returns how the run ended.
using EngineRun = std::function<RunOutcome(const std::string& text, ConsoleRun& run)>;

// Solve or compose over the argument or the batch: for each item, the notes about its letters,
// then the run through `format`; `prepare` gives the text as the run reads it. Returns the
// process's exit status.
int RunEngineBatch(Session& session, ResultFormat& format,
                   std::string (*prepare)(const std::string&), const EngineRun& run_engine);

}  // namespace tsifroslov::cli
