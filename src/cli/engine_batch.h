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
// `noted` gives the text whose letters the notes are about (by default the item's text).
using TextView = std::function<std::string(const std::string& text)>;
int RunEngineBatch(Session& session, ResultFormat& format, const TextView& prepare,
                   const EngineRun& run_engine, const TextView& noted = {});

}  // namespace tsifroslov::cli
