// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rebus/run_output.h"

namespace tsifroslov {

// A compose run reports through the operations of every run and nothing else.
using ComposerOutput = RunOutput;

}  // namespace tsifroslov
