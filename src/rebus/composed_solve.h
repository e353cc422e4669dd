// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "rebus/line_solve.h"
#include "rebus/shard_plan.h"

namespace tsifroslov {

struct ComposedSolveSettings {
  LineSolveSettings line;
  // Lines solved at once.
  int jobs = 1;
  ShardSpec shard;
  // Only the first this many lines of the slice, and nothing after them (0: every line).
  std::int64_t first_lines = 0;
};

// How far a run has got, within its slice.
struct ComposedSolveProgress {
  std::int64_t lines_done = 0;
  std::int64_t lines_total = 0;
  std::size_t words_done = 0;
  std::size_t words_total = 0;
  std::uint64_t cost_done = 0;
  std::uint64_t cost_total = 0;
};

// What a compose-and-solve run reports, always in the order of the words and of their lines
// (the order of a compose run of each word) and from one thread at a time, whatever the number
// of jobs.
class ComposedSolveOutput {
 public:
  virtual ~ComposedSolveOutput() = default;

  // The start of word `word` (its place in the list), with the composer's refusal if any.
  virtual void Word(std::size_t word, const std::optional<std::string>& refusal) = 0;
  // One composed line of word `word`, its counter value and what its solve gave.
  virtual void Line(std::size_t word, std::int32_t counter, const std::string& line,
                    const LineVerdict& verdict) = 0;
  virtual void Progress(const ComposedSolveProgress& progress) = 0;
};

struct ComposedSolveSummary {
  std::int64_t lines = 0;
  std::int64_t lines_total = 0;
  // A stop request ended the run; every line reported before it was whole.
  bool stopped = false;
};

// Composes each word and solves each composed line (SolveLine), `jobs` lines at a time, keeping
// only a window of lines in flight, and reports them in order. Once `stop` is requested no new
// line starts, the lines under way are abandoned, and nothing after the first abandoned line is
// reported. `SharedEvaluator` must exist.
ComposedSolveSummary ComposeAndSolve(const std::vector<std::string>& words,
                                     const ComposedSolveSettings& settings,
                                     ComposedSolveOutput& output, const std::stop_token& stop);

}  // namespace tsifroslov
