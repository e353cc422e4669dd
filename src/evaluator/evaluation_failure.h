// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace tsifroslov {

// The classes of failure that arise while an expression is evaluated. The guarded steps of the
// evaluator turn them into error codes; only an overflow or invalid operation of the outermost
// sum leaves `TEvaluator::Calculate`.
enum class FailureKind {
  DivisionByZero,
  Overflow,
  InvalidOperation,
  Other,
};

class EvaluationFailure : public std::runtime_error {
 public:
  explicit EvaluationFailure(FailureKind kind);

  FailureKind kind() const noexcept { return kind_; }

 private:
  FailureKind kind_;
};

// The message of each failure class, as users of the program see it.
const char* FailureMessage(FailureKind kind) noexcept;

[[noreturn]] void Fail(FailureKind kind);

}  // namespace tsifroslov
