// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tsifroslov::cli {

// The texts of --help that the option list does not give.
std::string ProgramDescription();
std::string ProgramFooter();
std::string SolveDescription();
std::string ComposeDescription();
std::string EvalDescription();
// The evaluator's built-in names, for the help of eval.
std::string EvalFooter();

}  // namespace tsifroslov::cli
