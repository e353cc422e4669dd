// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace tsifroslov {

// A search keeps its solutions until the walk's reports reach them; one that finds more than
// this (a rebus that nearly every assignment solves) stops, and the run walks instead, which
// streams them in constant memory.
inline constexpr std::size_t kMaxHeldSolutions = 1 << 16;

}  // namespace tsifroslov
