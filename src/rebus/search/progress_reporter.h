// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "rebus/run_control.h"
#include "rebus/search/report_schedule.h"
#include "rebus/solver_output.h"

namespace tsifroslov {

// Hands the walk's progress reports to the output, as many as it asks for, and looks for a stop
// request at each of them. A report where the run stops always reaches the output, as the last.
class ProgressReporter {
 public:
  // After `SetProgressMax`, for a run over `letters` letters.
  ProgressReporter(SolverOutput& output, const RunControl& control, int letters)
      : output_(output),
        control_(control),
        thinning_(output.ProgressSpacing(), ReportSchedule(letters).End()) {}

  bool PassesEvery() const { return thinning_.PassesEvery(); }
  std::int64_t NextDue() const { return thinning_.NextDue(); }

  // The walk reports `position`; false when the run is to stop there.
  bool Report(std::int64_t position) {
    if (thinning_.Passes(position)) {
      output_.SetProgressPosition(position);
      return !control_.stop.stop_requested();
    }
    if (!control_.stop.stop_requested()) return true;
    output_.SetProgressPosition(position);
    return false;
  }

 private:
  SolverOutput& output_;
  const RunControl& control_;
  ReportThinning thinning_;
};

}  // namespace tsifroslov
