#pragma once

#include <string>

#include "rebus/run_control.h"
#include "rebus/solver_output.h"

namespace tsifroslov {

// One solve run: checks the rebus, tries every assignment of distinct digits to its letters in
// counter order and reports each one that makes the equation hold. `LeadNil` refuses numbers
// with a leading zero. Evaluates through `SharedEvaluator`, which must exist.
//
// The run translates the rebus once (CompiledRebus) and walks only the steps of the counter that
// show, or, for a sum of whole numbers or a side that is one number, searches for the solutions
// and makes the walk's reports around them (search/); either gives the same calls as the
// literal walk below, in the same order. An output that asks for fewer progress reports gets a
// subset of them from either run.
void SolveRebus(const std::string& text, bool LeadNil, SolverOutput& output,
                const RunControl& control = {});

// The reference for `SolveRebus`: the same run with every counter value looked at and every
// candidate written out as text and judged by `IsEquality`. Far slower; tests and benchmarks
// compare the two.
void SolveRebusLiteral(const std::string& text, bool LeadNil, SolverOutput& output,
                       const RunControl& control = {});

}  // namespace tsifroslov
