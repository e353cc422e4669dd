// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>

#include "rebus/compiled/compiled_rebus.h"

namespace tsifroslov {

// About how long the walk (`DigitWalk`, with its block checks and each candidate's verdict)
// would take over every candidate of `letters` letters: the time it takes over the candidates of
// 8 random values of the top letters (fixed so that at most 1000 candidates are left), times the
// share they have. The letters are left as they were, so that a search under way can go on.
std::chrono::steady_clock::duration EstimatedWalkTime(CompiledRebus& rebus, std::size_t letters);

}  // namespace tsifroslov
