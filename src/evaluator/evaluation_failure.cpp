// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluator/evaluation_failure.h"

namespace tsifroslov {

// Builds the exception thrown for a failed evaluation: one kind selects the text that what()
// returns and is kept for handlers to map to codes.
EvaluationFailure::EvaluationFailure(FailureKind kind)
    : std::runtime_error(FailureMessage(kind)), kind_(kind) {}

const char* FailureMessage(FailureKind kind) noexcept {
  switch (kind) {
    case FailureKind::DivisionByZero:
      return "Floating point division by zero";
    case FailureKind::Overflow:
      return "Floating point overflow";
    case FailureKind::InvalidOperation:
      return "Invalid floating point operation";
    case FailureKind::Other:
      // Leaves the switch for the general text below, which also answers a value outside the
      // enumerators.
      break;
  }
  return "Evaluation failed";
}

void Fail(FailureKind kind) { throw EvaluationFailure(kind); }

}  // namespace tsifroslov
