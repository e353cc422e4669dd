// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "cli/invocation.h"

namespace tsifroslov::cli {

// Parses the arguments. Without an invocation to run (help, version or wrong usage) it has
// written what it had to and gives the exit status in `status`.
std::optional<Invocation> ParseCommandLine(int argc, char** argv, int& status);

}  // namespace tsifroslov::cli
