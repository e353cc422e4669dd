// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tsifroslov {

// Resolves a built-in name of the expression language: a function of one argument, a named
// constant or a clock value. `argument` is null when the name has no bracketed argument. Gives
// nothing when the name is not built in; arithmetic failures are thrown as `EvaluationFailure`.
std::optional<double> EvalBuiltinName(std::string_view name, const double* argument);

// The one-argument functions, in the order in which a name with an argument is tried.
std::span<const std::string_view> BuiltinFunctionNames() noexcept;

// The named constants and clock values, in the order in which they are tried. They match with
// or without an argument.
std::span<const std::string_view> BuiltinValueNames() noexcept;

}  // namespace tsifroslov
