// SPDX-License-Identifier: GPL-3.0-or-later
#include <charconv>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "evaluator/evaluator.h"

namespace tsifroslov::cli {

int RunEval(const std::string& expression) {
  TEvaluator evaluator;
  evaluator.Expression = expression;
  double value = 0;
  try {
    value = evaluator.Calculate();
  } catch (const EvaluationFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return kExitCalculateFailed;
  }
  // The shortest text that reads back as the same double ("inf" and "-inf" for infinities).
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  std::printf("%.*s %s\n", static_cast<int>(result.ptr - text), text,
              ErrorCodeName(evaluator.ErrorCode));
  return kExitOk;
}

}  // namespace tsifroslov::cli
