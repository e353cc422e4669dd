// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "rebus/run_output.h"

namespace tsifroslov {

// A solve run reports through the operations of every run and these of its own.
class SolverOutput : public RunOutput {
 public:
  // The text above the result lines.
  virtual void SetResultsHeader(const std::string& /*text*/) {}
  // Repaint at once, before returning.
  virtual void RepaintWindow() {}

  // The least distance between two progress positions that the output wants, asked once after
  // `SetProgressMax`. The run then reports only some of its positions, in order, always with
  // the last; the default takes every one.
  virtual std::int64_t ProgressSpacing() const { return kEveryProgressReport; }
  static constexpr std::int64_t kEveryProgressReport = 0;
  static constexpr std::int64_t kLastProgressReportOnly = std::numeric_limits<std::int64_t>::max();

  // Whether the run may hand each solution over as the counter of its digits instead of its
  // line, asked after `ClearResults` for the rest of the run. An output that keeps lines as
  // counters (millions of them in a list) then has them neither written nor read back: the
  // run calls `AddSolution(counter)` where it would call `AddResult(line)`, and `line` is
  // `SolutionLines(rebus).Line(counter)`. The default takes lines; `AddSolution` is then never
  // called.
  virtual bool TakesSolutionCounters() const { return false; }
  virtual void AddSolution(std::int64_t /*counter*/) {}

  // How many results the output takes before it asks the run to stop (through the run's stop
  // request), or 0 when it takes them all. The run may then look less far ahead; what it
  // reports is the same either way.
  virtual std::int64_t ResultsBeforeStop() const { return 0; }
};

}  // namespace tsifroslov
