#pragma once

#include <optional>
#include <string_view>

namespace tsifroslov {

// Resolves a built-in name of the expression language: a function of one argument, a named
// constant or a clock value. `argument` is null when the name has no bracketed argument. Gives
// nothing when the name is not built in; arithmetic failures are thrown as `EvaluationFailure`.
std::optional<double> EvalBuiltinName(std::string_view name, const double* argument);

}  // namespace tsifroslov
