#pragma once

#include <atomic>
#include <cstdint>
#include <string>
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

// The expression evaluator. It works directly on text, level by level: each level normalises
// its text, cuts it at its top-level operators and evaluates the pieces, calling itself again
// for every bracket group and function argument. `ErrorCode` is both the outcome and the stop
// flag of an evaluation, so one object serves one evaluation at a time.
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

  double EvalExpression(const std::string& text);
  double EvalTerm(const std::string& text);
  double EvalFactor(std::string text, char& op);
  double EvalPrimary(std::string& text);
  double ReadNumber(std::string& text);
  void ExtractBracket(std::string& text, std::string& group);
  std::vector<std::string> SplitFunction(std::string& text, std::string& name);
  double EvalFunction(const std::string& name, const std::vector<std::string>& arguments);
  bool GetVariable(std::string name, double& value) const;
  std::string Normalize(const std::string& text);
  int FindTopLevel(const std::string& text, char first, char second);
  std::vector<std::string> SplitTopLevel(const std::string& text, char first, char second);

 private:
  int nesting_ = 0;
};

}  // namespace tsifroslov
