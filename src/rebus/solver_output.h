// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "rebus/run_output.h"

namespace tsifroslov {

// A solve run reports through the operations of every run and these two of its own.
class SolverOutput : public RunOutput {
 public:
  // The text above the result lines.
  virtual void SetResultsHeader(const std::string& /*text*/) {}
  // Repaint at once, before returning.
  virtual void RepaintWindow() {}
};

}  // namespace tsifroslov
