// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "rebus/compiled/compiled_rebus.h"
#include "rebus/run_control.h"
#include "rebus/search/sliced_solutions.h"
#include "rebus/solver_output.h"

namespace tsifroslov {

// The search part of a solve run, for the rebuses whose solutions can be found without trying
// every candidate: the same result lines and progress reports, in the same order, as the walk,
// found and written a slice of the counter range at a time (`SlicedSolutions`, which holds at
// most `slice_limit` solutions, or 720, and allows a search `slice_steps` steps; an output that
// stops the run after a few results gets slices of a few times that many solutions). Nothing
// when no search applies or it cannot list the first slice it meets (the run then walks);
// otherwise whether the run went to its end (false: a stop was requested). `count` counts the
// lines. Where a search may be slower than the walk, it races it (`Race::kAgainstTheWalk`): it
// gives up, and the run walks, once it has taken about as long as the walk would; or, once
// lines have been written, the candidates not yet searched are tried in turn, as the walk does.
// `Race::kAgainstAnInstantWalk` races as if the walk took no time, for any number of letters,
// so that a test can take those paths without a clock.
enum class Race { kAgainstTheWalk, kAgainstAnInstantWalk, kNone };
std::optional<bool> SolveBySearch(CompiledRebus& rebus, std::size_t letters, bool LeadNil,
                                  SolverOutput& output, const RunControl& control,
                                  std::int64_t& count, Race race = Race::kAgainstTheWalk,
                                  std::size_t slice_limit = SlicedSolutions::kLimit,
                                  std::int64_t slice_steps = SlicedSolutions::kSteps);

}  // namespace tsifroslov
