// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/session.h"

namespace tsifroslov::cli {

// Each command runs its argument or its batch and returns the process's exit status.
int RunSolve(Session& session);
int RunCompose(Session& session);
// compose --solve
int RunComposeSolve(Session& session);
int RunEval(Session& session);

}  // namespace tsifroslov::cli
