// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "evaluator/evaluator.h"
#include "rebus/run_control.h"
#include "rebus/run_outcome.h"
#include "rebus/solver_output.h"

namespace tsifroslov {

// One solve run: checks the rebus, tries every assignment of distinct digits to its letters in
// counter order and reports each one that makes the equation hold. `LeadNil` refuses numbers
// with a leading zero. Every evaluation goes through `evaluator`. Returns how the run ended;
// what it reported is the same whatever the caller does with that.
//
// The run translates the rebus once (CompiledRebus) and walks only the steps of the counter that
// show, or, for a sum of whole numbers or a side that is one number, searches for the solutions
// and makes the walk's reports around them (search/); either gives the same calls as the
// literal walk below, in the same order. An output that asks for fewer progress reports gets a
// subset of them from either run.
RunOutcome SolveRebus(const std::string& text, bool LeadNil, TEvaluator& evaluator,
                      SolverOutput& output, const RunControl& control = {});

// The results header of a finished solve run.
std::string SolutionCountText(std::int64_t count);

// How a solve run that went to its end, begun at `start`, ends with `count` lines: its time in
// the caption, the header, the status and the end steps. Returns the time it took.
std::chrono::milliseconds FinishSolveRun(SolverOutput& output, const RunControl& control,
                                         std::chrono::steady_clock::time_point start,
                                         std::int64_t count);

// The reference for `SolveRebus`: the same run with every counter value looked at and every
// candidate written out as text and judged by `IsExactEquality` (by `IsEquality` when
// `control.equality` asks for the doubles). Far slower; tests and benchmarks compare the two.
RunOutcome SolveRebusLiteral(const std::string& text, bool LeadNil, TEvaluator& evaluator,
                             SolverOutput& output, const RunControl& control = {});

}  // namespace tsifroslov
