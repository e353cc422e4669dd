// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluator/evaluation_failure.h"
#include "evaluator/evaluator.h"
#include "support/large_texts.h"

namespace tsifroslov {
namespace {

// Builds levels copies of open and "(", then the core, then as many closing brackets:
// Nested("SIN", 2, "1") is "SIN(SIN(1))". If open has a bracket of its own, the caller must append
// the further closing ones.
std::string Nested(const std::string& open, int levels, const std::string& core) {
  return Repeat(open + "(", static_cast<std::size_t>(levels)) + core +
         std::string(static_cast<std::size_t>(levels), ')');
}

// Both the value and the code are expected, because a failed calculation still returns a value.
struct Outcome {
  std::string name;
  std::string text;
  double value;
  TErrorCode code;
};

// One evaluator serves all cases in turn, so a code or value left over from the previous text
// would make the next case fail.
void ExpectOutcomes(const std::vector<Outcome>& cases) {
  TEvaluator evaluator;
  for (const Outcome& c : cases) {
    SCOPED_TRACE(c.name);
    evaluator.Expression = c.text;
    EXPECT_EQ(evaluator.Calculate(), c.value);
    // Read after Calculate, which sets the code for the expression just evaluated.
    EXPECT_EQ(evaluator.ErrorCode, c.code);
  }
}

TEST(EvaluatorLimits, NestingFarBeyondTheLimitFailsWithACode) {
  const int far = 100000;
  // Taken from the evaluator, so the cases at the edge move along if the limit is changed.
  const int limit = TEvaluator::kMaxNesting;
  // Wrong brackets are reported as such even when the nesting is far too deep. In the case one
  // past the limit, the first group sits exactly at the limit and gives 1, and only the second
  // fails, so 1 remains as the value.
  ExpectOutcomes({
      {"brackets", Nested("", far, "1"), 0, ERR_OTHER},
      {"function calls", Nested("SIN", far, "1"), 0, ERR_OTHER},
      {"calls and brackets", Nested("ABS(1+", far / 2, "1") + std::string(far / 2, ')'), 0,
       ERR_OTHER},
      {"as an exponent", "2^" + Nested("", far, "1"), 0, ERR_OTHER},
      // The terms before the deep one keep their value; a failure before it stops the walk.
      {"after a term", "2+" + Nested("", far, "1"), 2, ERR_OTHER},
      {"after a failure", "X+" + Nested("", far, "1"), 0, ERR_WRONG_SYNTAX},
      {"one past the limit", Nested("", limit, "1") + "+" + Nested("", limit + 1, "1"), 1,
       ERR_OTHER},
      {"unbalanced", std::string(far, '(') + "1" + std::string(far - 1, ')'), 0,
       ERR_WRONG_BRACKETS},
      {"closing first", std::string(far, ')') + "1" + std::string(far, '('), 0, ERR_WRONG_BRACKETS},
  });
}

TEST(EvaluatorLimits, FunctionCallsUpToTheLimitAreEvaluated) {
  const int limit = TEvaluator::kMaxNesting;
  // Calls count like brackets. "SGN((" uses two levels per repeat, so limit / 2 repeats stay
  // within the limit. The innermost ABS turns 0-2 into 2 and the outer ones leave it so.
  ExpectOutcomes({
      {"calls", Nested("ABS", limit, "0-2"), 2, ERR_NONE},
      {"calls and brackets", Nested("SGN(", limit / 2, "5") + std::string(limit / 2, ')'), 1,
       ERR_NONE},
      {"calls one past the limit", Nested("ABS", limit + 1, "0-2"), 0, ERR_OTHER},
  });
}

TEST(EvaluatorLimits, MultiMegabyteTextsAreEvaluated) {
  // "1+" takes two bytes and "(1)+" four, so both counts give texts of about kMegabytes bytes.
  const std::size_t terms = kMegabytes / 2;
  const std::size_t groups = terms / 2;
  // Each sum has one more 1 than it has repeats, hence the plus one. The product of tens leaves
  // the range of a double at 10^309, long before its end. The two long numbers differ: one too
  // large is an error, while a fraction too small to represent becomes 0 without one.
  ExpectOutcomes({
      {"flat sum", Repeat("1+", terms) + "1", static_cast<double>(terms + 1), ERR_NONE},
      {"flat product", Repeat("1*", terms) + "1", 1, ERR_NONE},
      {"bracket groups", Repeat("(1)+", groups) + "1", static_cast<double>(groups + 1), ERR_NONE},
      {"product beyond the range", Repeat("10*", terms / 2) + "1", 0, ERR_OVERFLOW},
      {"long number", "1" + std::string(kMegabytes, '0'), 0, ERR_OTHER},
      {"long fraction", "0," + std::string(kMegabytes, '0') + "1", 0, ERR_NONE},
      {"long name", std::string(kMegabytes, 'X'), 0, ERR_WRONG_SYNTAX},
      {"open brackets", std::string(kMegabytes, '('), 0, ERR_WRONG_BRACKETS},
      {"spaces", std::string(kMegabytes, ' '), 0, ERR_EMPTY_STRING},
  });
}

TEST(EvaluatorLimits, MultiMegabyteSumBeyondTheRangeLeavesCalculate) {
  TEvaluator evaluator;
  // The repeated unit has seven bytes. Two such terms already exceed the largest double.
  evaluator.Expression = Repeat("10^308+", kMegabytes / 7) + "1";
  try {
    evaluator.Calculate();
    // Reached only if Calculate returns. Unlike the oversized product above, this overflow has to
    // arrive as an exception and not as an error code.
    ADD_FAILURE() << "the outermost sum overflowed without a failure";
  } catch (const EvaluationFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::Overflow);
  }
}

// The evaluator reads bytes: a NUL or any byte above ASCII is neither a digit nor a sign, so it
// evaluates as "#" does in its place, and a sequence of such bytes (valid UTF-8 or not) as that
// many "#".
TEST(EvaluatorLimits, NulAndNonAsciiBytesActAsOtherCharacters) {
  // Each template has exactly one "#", the place where the bytes go in, so a single replace is
  // enough.
  const std::vector<std::string> templates = {"#",      "1+#",     "#+1", "#(2)", "2^#",
                                              "SIN(#)", "(1)+(#)", "1#2", "2*#",  ",#"};
  const std::vector<std::string> odd_bytes = {
      std::string(1, '\0'), "\xFF",     "\xD0",         "\x80",
      "\xC0\x80",           "\xD0\x90", "\xED\xA0\x80", std::string("\0\xFF", 2)};
  TEvaluator evaluator;
  for (const std::string& pattern : templates) {
    for (const std::string& bytes : odd_bytes) {
      std::string stand_in = pattern;
      // One "#" for each byte, not for each character: the two bytes D0 90 in "1+#" are compared
      // with "1+##".
      stand_in.replace(stand_in.find('#'), 1, std::string(bytes.size(), '#'));
      evaluator.Expression = stand_in;
      const double expected_value = evaluator.Calculate();
      const TErrorCode expected_code = evaluator.ErrorCode;

      std::string text = pattern;
      text.replace(text.find('#'), 1, bytes);
      SCOPED_TRACE(stand_in);
      evaluator.Expression = text;
      EXPECT_EQ(evaluator.Calculate(), expected_value);
      EXPECT_EQ(evaluator.ErrorCode, expected_code);
    }
  }
}

}  // namespace
}  // namespace tsifroslov
