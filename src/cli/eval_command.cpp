// SPDX-License-Identifier: GPL-3.0-or-later
#include <charconv>
#include <cmath>
#include <string>

#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/json_text.h"
#include "cli/plain_format.h"
#include "evaluator/evaluator.h"

namespace tsifroslov::cli {
namespace {

// The shortest text that reads back as the same double ("inf", "-inf" and "nan" otherwise).
std::string ShortestText(double value) {
  // to_chars without a precision picks the fewest digits that read back exactly. It writes no
  // terminating null, so the string is built from the returned end pointer. The longest shortest
  // form of a double has 24 characters, so 64 bytes suffice.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string JsonHead(const BatchItem& item) {
  std::string head = "{";
  if (item.line != 0) head += "\"line\":" + std::to_string(item.line) + ",";
  return head + "\"text\":" + JsonString(item.text);
}

void WriteValue(Session& session, const BatchItem& item, double value, TErrorCode code) {
  if (!session.invocation.json) {
    session.console.WriteLine(ShortestText(value) + " " + ErrorCodeName(code));
    return;
  }
  std::string json = JsonHead(item) + ",\"outcome\":\"finished\",\"value\":" + JsonNumber(value);
  // JSON has no infinity or NaN, so "value" is null for all three; this field keeps them apart.
  if (!std::isfinite(value)) json += ",\"nonfinite\":" + JsonString(ShortestText(value));
  json += ",\"code\":" + JsonString(ErrorCodeName(code)) + "}";
  session.console.WriteRaw(json);
  session.console.EndLine();
}

void WriteFailure(Session& session, const BatchItem& item, const std::string& message) {
  if (!session.invocation.json) {
    session.console.Message(item.MessagePrefix() + message);
    return;
  }
  session.console.WriteRaw(JsonHead(item) +
                           ",\"outcome\":\"failed\",\"message\":" + JsonString(message) + "}");
  session.console.EndLine();
}

}  // namespace

int RunEval(Session& session) {
  // One evaluator serves the whole batch, so its expression is replaced for each item.
  TEvaluator evaluator;
  return RunBatch(session, [&](const BatchItem& item) {
    if (item.named && !session.invocation.json) session.console.WriteLine(ItemHeader(item));
    evaluator.Expression = item.text;
    double value = 0;
    try {
      value = evaluator.Calculate();
    } catch (const EvaluationFailure& failure) {
      WriteFailure(session, item, failure.what());
      // Calculate threw, so there is no value to print and the error code is not read.
      return kExitCalculateFailed;
    }
    WriteValue(session, item, value, evaluator.ErrorCode);
    // A value with an error code is still printed; only the status, 4 instead of 0, tells a script
    // about it.
    return evaluator.ErrorCode == ERR_NONE ? kExitOk : kExitEvaluationCode;
  });
}

}  // namespace tsifroslov::cli
