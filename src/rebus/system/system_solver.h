// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/run_control.h"
#include "rebus/run_outcome.h"
#include "rebus/solver_output.h"

namespace tsifroslov {

// One solve run of a system: the rebuses hold at once, over their common letters.
//
// Each rebus is prepared and checked as a single rebus is; a refusal names the rebus by its
// place ("Ребус 2: Вы неправильно ввели ребус!"). The common letter list is the rebuses'
// letters in the order of their first occurrence across them, at most ten in all. A solution
// gives the common letters distinct digits so that every equation holds (exactly, or as
// `control.equality` asks) and, with `LeadNil`, no number of any rebus has a leading zero; its
// line is the filled-in rebuses joined by "; ", and the lines come in counter order over the
// common letter list (digit i for letter i + 1).
//
// `limit` (0: none) lists at most that many lines; when more solutions exist the run ends as
// `kLimited`. The search finds every solution before it lists any, so a stop requested during
// it lists none. A system of one rebus is that rebus's own solve run.
RunOutcome SolveSystem(const std::vector<std::string>& rebuses, bool LeadNil, TEvaluator& evaluator,
                       SolverOutput& output, const RunControl& control = {},
                       std::int64_t limit = 0);

// The common letter list of the prepared rebuses, each letter once.
std::vector<std::string> SystemLetters(const std::vector<std::string>& prepared);

}  // namespace tsifroslov
