// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace tsifroslov {

// Answers --help and --version on standard output before any window exists; returns the exit
// status then, or nothing when the window should open. Qt's own options pass through untouched.
std::optional<int> AnswerConsoleOptions(int argc, const char* const* argv);

}  // namespace tsifroslov
