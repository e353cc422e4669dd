// SPDX-License-Identifier: GPL-3.0-or-later
// Calculate on any bytes: it returns a value that is never NaN with a code in range, or it
// throws the one failure the outermost sum may pass on. Anything else is a fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "evaluator/evaluation_failure.h"
#include "evaluator/evaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tsifroslov::TEvaluator evaluator;
  evaluator.Expression.assign(reinterpret_cast<const char*>(data), size);
  try {
    const double value = evaluator.Calculate();
    if (std::isnan(value)) std::abort();
    if (evaluator.ErrorCode > tsifroslov::ERR_OTHER) std::abort();
    // Brackets are checked before any term is summed, so a failure there yields 0.
    if (evaluator.ErrorCode == tsifroslov::ERR_WRONG_BRACKETS && value != 0) std::abort();
  } catch (const tsifroslov::EvaluationFailure& failure) {
    if (failure.kind() != tsifroslov::FailureKind::Overflow &&
        failure.kind() != tsifroslov::FailureKind::InvalidOperation) {
      std::abort();
    }
  }
  // The next evaluation starts afresh whatever this one left behind.
  evaluator.Expression = "1+2*3";
  if (evaluator.Calculate() != 7 || evaluator.ErrorCode != tsifroslov::ERR_NONE) std::abort();
  return 0;
}
