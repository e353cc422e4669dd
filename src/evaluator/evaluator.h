// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evaluation_failure.h"
#include "evaluator/variable_list.h"

namespace tsifroslov {

enum TErrorCode : std::uint8_t {
  ERR_NONE = 0,
  ERR_ZERO_DIVIDE = 1,
  ERR_OVERFLOW = 2,
  ERR_INVALID_OP = 3,
  ERR_DBL_POINT = 4,
  ERR_WRONG_SYNTAX = 5,
  ERR_WRONG_BRACKETS = 6,
  ERR_EMPTY_STRING = 7,
  ERR_OTHER = 8,
};

// "ERR_NONE" ... "ERR_OTHER".
const char* ErrorCodeName(TErrorCode code) noexcept;

// The state of the pseudo-random generator behind "RANDOM", shared by every evaluator of the
// process and set from the clock by every evaluation level.
extern std::atomic<std::uint32_t> RandomSeed;

int Sign(double x) noexcept;

// The expression evaluator. It works on text, level by level: each level cuts its text at its
// top-level operators and evaluates the pieces, calling itself again for every bracket group and
// function argument. `ErrorCode` is both the outcome and the stop flag of an evaluation, so one
// object serves one evaluation at a time.
//
// `Calculate` normalises the whole expression once and pairs its brackets once; every level then
// works on views into that text and jumps over its bracket groups, so an evaluation costs time
// and memory in proportion to its text, however deep the nesting.
class TEvaluator {
 public:
  // How many `EvalExpression` levels may lie below the outermost one; deeper nesting fails
  // like any other evaluation failure instead of exhausting the stack.
  static constexpr int kMaxNesting = 1000;

  std::string Expression;
  TErrorCode ErrorCode = ERR_NONE;
  TVariableList Variables;

  // Evaluates `Expression`. An overflow or invalid operation of the outermost sum is not turned
  // into a code: it leaves as an `EvaluationFailure`, and `ErrorCode` keeps what it held.
  double Calculate();

  // The steps of one level on a text of its own, for callers that read a text the way the
  // evaluator does.
  std::string Normalize(const std::string& text);
  int FindTopLevel(const std::string& text, char first, char second);
  std::vector<std::string> SplitTopLevel(const std::string& text, char first, char second);
  void ExtractBracket(std::string& text, std::string& group);
  std::vector<std::string> SplitFunction(std::string& text, std::string& name);
  bool GetVariable(std::string name, double& value) const;

 private:
  // The levels of one evaluation: views into `text_`. In and out views lose what was read.
  double EvalExpression(std::string_view text);
  double EvalTerm(std::string_view text);
  double EvalFactor(std::string_view text, char& op);
  double EvalPrimary(std::string_view& text);
  double ReadNumber(std::string_view& text);
  std::string_view TakeGroup(std::string_view& text) const;
  std::optional<std::string_view> TakeName(std::string_view& text, std::string_view& name) const;
  double EvalFunction(std::string_view name, std::optional<std::string_view> argument);
  std::string_view NextPiece(std::string_view& rest, char first, char second) const;

  // Normalises `Expression` into `text_` and pairs its brackets; false when they do not balance.
  bool Prepare();

  std::string text_;
  // For each "(" of `text_`, the position of its ")".
  std::vector<std::size_t> closing_;
  int nesting_ = 0;
};

}  // namespace tsifroslov
