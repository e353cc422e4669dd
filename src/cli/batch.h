// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "cli/batch_item.h"
#include "cli/session.h"

namespace tsifroslov::cli {

// Runs one item and returns its exit status.
using ItemRun = std::function<int(const BatchItem& item)>;

// Runs the argument, or each line of standard input for "-", until the input ends, a signal asks
// to stop or a write fails; returns the process's exit status: the highest status of the items,
// or that of the signal or the write error.
int RunBatch(Session& session, const ItemRun& run);

}  // namespace tsifroslov::cli
