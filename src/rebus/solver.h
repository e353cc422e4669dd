#pragma once

#include <string>

#include "rebus/run_control.h"
#include "rebus/solver_output.h"

namespace tsifroslov {

// One solve run: checks the rebus, tries every assignment of distinct digits to its letters in
// counter order and reports each one that makes the equation hold. `LeadNil` refuses numbers
// with a leading zero. Evaluates through `SharedEvaluator`, which must exist.
void SolveRebus(const std::string& text, bool LeadNil, SolverOutput& output,
                const RunControl& control = {});

}  // namespace tsifroslov
