// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluator/evaluator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#include "evaluator/reseed_clock.h"

namespace tsifroslov {
namespace {

struct Case {
  std::string expression;
  double value;
  TErrorCode code;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << "'" << c.expression.substr(0, 40) << "'";
}

class EvaluatorTable : public ::testing::TestWithParam<Case> {};

TEST_P(EvaluatorTable, GivesValueAndCode) {
  TEvaluator evaluator;
  evaluator.Expression = GetParam().expression;
  const double value = evaluator.Calculate();
  EXPECT_EQ(value, GetParam().value);
  EXPECT_EQ(ErrorCodeName(evaluator.ErrorCode), std::string(ErrorCodeName(GetParam().code)));
}

INSTANTIATE_TEST_SUITE_P(
    Language, EvaluatorTable,
    ::testing::Values(
        Case{"1+2*3", 7, ERR_NONE}, Case{"-2^2", -4, ERR_NONE}, Case{"3-2^2", -1, ERR_NONE},
        Case{"(1+2)^2", 9, ERR_NONE}, Case{"2*(-3)", -6, ERR_NONE}, Case{"12/0", 12, ERR_NONE},
        Case{"0/0", 0, ERR_NONE}, Case{"2*(1/0)", 2, ERR_NONE}, Case{"*5", 0, ERR_NONE},
        Case{"/2", 0, ERR_NONE}, Case{"1 2+3", 15, ERR_NONE}, Case{"1.5+1,5", 3, ERR_NONE},
        Case{",5", 0.5, ERR_NONE}, Case{"5,", 5, ERR_NONE}, Case{"0^0", 1, ERR_NONE},
        Case{"(0-2)^3", -8, ERR_NONE}, Case{"2^3^2", 0, ERR_WRONG_SYNTAX},
        Case{"2*-3", 0, ERR_WRONG_SYNTAX}, Case{"2(3)", 0, ERR_WRONG_SYNTAX},
        Case{"2E3", 0, ERR_WRONG_SYNTAX}, Case{"1+", 1, ERR_WRONG_SYNTAX},
        Case{"1--2", 1, ERR_WRONG_SYNTAX}, Case{"1+2+X", 3, ERR_WRONG_SYNTAX},
        Case{"X+1+2", 0, ERR_WRONG_SYNTAX}, Case{"FOO(2)", 0, ERR_WRONG_SYNTAX},
        Case{"2^-1", 0, ERR_OTHER}, Case{"2^", 0, ERR_OTHER}, Case{"(2)3", 0, ERR_OTHER},
        Case{"(0-8)^(1/3)", 0, ERR_OTHER}, Case{"0^(0-1)", 0, ERR_OTHER},
        Case{"1" + std::string(400, '0'), 0, ERR_OTHER}, Case{"10^400", 0, ERR_OVERFLOW},
        Case{"1,2,3", 0, ERR_DBL_POINT}, Case{"2^1,2,3", 0, ERR_WRONG_SYNTAX},
        Case{"((1)", 0, ERR_WRONG_BRACKETS}, Case{"1+2)", 0, ERR_WRONG_BRACKETS},
        Case{"1)+(2", 0, ERR_WRONG_BRACKETS}, Case{"", 0, ERR_EMPTY_STRING},
        Case{"   ", 0, ERR_EMPTY_STRING}, Case{"()", 0, ERR_EMPTY_STRING},
        Case{"2*()", 0, ERR_EMPTY_STRING},
        // Lower case reads as upper case; the variable table is empty.
        Case{"x", 0, ERR_WRONG_SYNTAX}, Case{"X", 0, ERR_WRONG_SYNTAX},
        // Powers: binary exponentiation for whole exponents, e^(y ln x) otherwise.
        Case{"2^10", 1024, ERR_NONE}, Case{"4^0,5", 2, ERR_NONE}, Case{"0^5", 0, ERR_NONE},
        Case{"2^(0-2)", 0.25, ERR_NONE}, Case{"(0-2)^(0-1)", -0.5, ERR_NONE},
        Case{"2^(10^10)", 0, ERR_OVERFLOW}, Case{"1^(10^10)", 1, ERR_NONE},
        // The whole-number rule reaches 2147483647 in magnitude and no further: beyond it a
        // negative base goes to the logarithm and fails.
        Case{"(0-1)^2147483647", -1, ERR_NONE}, Case{"(0-1)^2147483648", 0, ERR_OTHER},
        Case{"(0-1)^(0-2147483647)", -1, ERR_NONE}, Case{"(0-1)^(0-2147483648)", 0, ERR_OTHER},
        // A zero base: 0 for every positive exponent before any rule that takes its logarithm;
        // a negative fraction takes the logarithm of 0.
        Case{"0^0,5", 0, ERR_NONE}, Case{"0^2147483648", 0, ERR_NONE},
        Case{"0^(0-0,5)", 0, ERR_OTHER},
        // Only the space is dropped: tab, CR and LF are characters of a name, or one last
        // character after a number.
        Case{"1\t+2", 0, ERR_OTHER}, Case{"\t1+2", 0, ERR_WRONG_SYNTAX},
        Case{"1+2\n", 1, ERR_OTHER}, Case{"1\r\n", 0, ERR_WRONG_SYNTAX},
        Case{"(1\n)+5", 0, ERR_OTHER}, Case{"2*(\t)", 0, ERR_WRONG_SYNTAX},
        // A term's overflow is caught by the term; the sum of earlier terms stays.
        Case{"1+10^300*10^300", 1, ERR_OVERFLOW}, Case{"5+2^1024/2", 5, ERR_OVERFLOW},
        // Extended precision: 10^300*10^300/10^300 stays inside the extended range per step, but
        // each step is stored as a double, so the product already overflows.
        Case{"(10^300*10^300)/10^300", 0, ERR_OVERFLOW},
        // Numbers below the double range become 0 silently.
        Case{"0," + std::string(400, '0') + "1", 0, ERR_NONE}, Case{"1/10^400", 0, ERR_OVERFLOW},
        // A name before a power or a bracket group.
        Case{"A^2", 0, ERR_WRONG_SYNTAX}, Case{"(1)(2)", 0, ERR_WRONG_SYNTAX},
        // Leading zeros, trailing comma in brackets, spaces inside groups.
        Case{"007", 7, ERR_NONE}, Case{"(1 + 2) * 3", 9, ERR_NONE}, Case{"(1.5)*2", 3, ERR_NONE}));

TEST(Evaluator, OutermostSumFailureLeavesCalculate) {
  struct Failing {
    std::string expression;
    FailureKind kind;
  };
  const Failing cases[] = {
      {"10^308+10^308", FailureKind::Overflow},
      {"1,7976931348623157*10^308+10^292", FailureKind::Overflow},
  };
  for (const auto& [expression, kind] : cases) {
    TEvaluator evaluator;
    evaluator.Expression = "X";
    evaluator.Calculate();
    ASSERT_EQ(evaluator.ErrorCode, ERR_WRONG_SYNTAX);
    evaluator.Expression = expression;
    try {
      evaluator.Calculate();
      ADD_FAILURE() << expression << " gave a value";
    } catch (const EvaluationFailure& failure) {
      EXPECT_EQ(failure.kind(), kind) << expression;
      EXPECT_STREQ(failure.what(), "Floating point overflow");
    }
    // Calculate reset the code to ERR_NONE first; the failure leaves it as it was then.
    EXPECT_EQ(evaluator.ErrorCode, ERR_NONE) << expression;
  }
}

TEST(Evaluator, SumFailureInsideBracketsIsCaughtByTheFactor) {
  TEvaluator evaluator;
  evaluator.Expression = "1+(10^308+10^308)";
  EXPECT_EQ(evaluator.Calculate(), 1);
  EXPECT_EQ(evaluator.ErrorCode, ERR_OVERFLOW);
}

TEST(Evaluator, NextCalculateStartsFromNoError) {
  TEvaluator evaluator;
  evaluator.Expression = "1,2,3";
  evaluator.Calculate();
  ASSERT_EQ(evaluator.ErrorCode, ERR_DBL_POINT);
  evaluator.Expression = "2+2";
  EXPECT_EQ(evaluator.Calculate(), 4);
  EXPECT_EQ(evaluator.ErrorCode, ERR_NONE);
}

TEST(Evaluator, ExtendedPrecisionPerOperationRoundedToDouble) {
  // 0.1 is read in extended precision and rounded to double once.
  TEvaluator evaluator;
  evaluator.Expression = "0,1";
  EXPECT_EQ(evaluator.Calculate(), 0.1);
  evaluator.Expression = "0,1+0,2";
  EXPECT_EQ(evaluator.Calculate(), 0.1 + 0.2);
  // Every digit counts: there is no limit on the number of digits.
  evaluator.Expression = "0," + std::string(60, '3');
  EXPECT_EQ(evaluator.Calculate(), 1.0 / 3.0);
}

TEST(Evaluator, DecimalCommaWhateverTheLocale) {
  // The locales with a decimal comma must be there: without them a conversion that follows the
  // locale would pass. scripts/install-dependencies.sh generates them.
  struct Locale {
    const char* name;
    char decimal_point;
  };
  const Locale locales[] = {
      {"C", '.'}, {"C.UTF-8", '.'}, {"de_DE.UTF-8", ','}, {"ru_RU.UTF-8", ','}};
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const Locale& locale : locales) {
    if (!std::setlocale(LC_ALL, locale.name)) {
      ADD_FAILURE() << "locale " << locale.name
                    << " is missing: run scripts/install-dependencies.sh";
      continue;
    }
    EXPECT_EQ(std::localeconv()->decimal_point[0], locale.decimal_point) << locale.name;
    TEvaluator evaluator;
    const Case cases[] = {{"1,5", 1.5, ERR_NONE},           {"1.5", 1.5, ERR_NONE},
                          {",25", 0.25, ERR_NONE},          {"5,", 5, ERR_NONE},
                          {"0,1+0,2", 0.1 + 0.2, ERR_NONE}, {"1,2,3", 0, ERR_DBL_POINT}};
    for (const Case& c : cases) {
      evaluator.Expression = c.expression;
      EXPECT_EQ(evaluator.Calculate(), c.value) << locale.name << " " << c;
      EXPECT_EQ(evaluator.ErrorCode, c.code) << locale.name << " " << c;
    }
  }
  std::setlocale(LC_ALL, saved.c_str());
}

std::string Nested(int pairs, const std::string& core) {
  return std::string(static_cast<std::size_t>(pairs), '(') + core +
         std::string(static_cast<std::size_t>(pairs), ')');
}

TEST(Evaluator, NestingLimit) {
  TEvaluator evaluator;
  evaluator.Expression = Nested(TEvaluator::kMaxNesting, "1");
  EXPECT_EQ(evaluator.Calculate(), 1);
  EXPECT_EQ(evaluator.ErrorCode, ERR_NONE);

  evaluator.Expression = Nested(TEvaluator::kMaxNesting + 1, "1");
  EXPECT_EQ(evaluator.Calculate(), 0);
  EXPECT_EQ(evaluator.ErrorCode, ERR_OTHER);

  // Earlier terms keep their value, and the object is usable afterwards.
  evaluator.Expression = "2+" + Nested(TEvaluator::kMaxNesting + 1, "1");
  EXPECT_EQ(evaluator.Calculate(), 2);
  EXPECT_EQ(evaluator.ErrorCode, ERR_OTHER);
  evaluator.Expression = Nested(TEvaluator::kMaxNesting, "1");
  EXPECT_EQ(evaluator.Calculate(), 1);
}

TEST(Evaluator, TooDeepGroupsKeepTheCodesOfWhatComesFirst) {
  // Nesting beyond the limit fails only where evaluation reaches it: whatever fails before, or
  // replaces the code after, keeps its place.
  const std::string too_deep = Nested(TEvaluator::kMaxNesting + 5, "1");
  const Case cases[] = {
      {"X*" + too_deep, 0, ERR_WRONG_SYNTAX},        // the first factor fails first
      {"2^3" + too_deep, 0, ERR_WRONG_SYNTAX},       // a third primary is never evaluated
      {"1,2,3*" + too_deep, 0, ERR_DBL_POINT},       // the number fails first
      {"2^" + too_deep + "5", 0, ERR_WRONG_SYNTAX},  // text left after a failed exponent
      {"7-" + too_deep, 7, ERR_OTHER},               // reached: the nearest guard maps it
      {"FOO" + too_deep, 0, ERR_WRONG_SYNTAX},       // unknown name replaces the argument's code
  };
  TEvaluator evaluator;
  for (const Case& c : cases) {
    evaluator.Expression = c.expression;
    EXPECT_EQ(evaluator.Calculate(), c.value) << c;
    EXPECT_STREQ(ErrorCodeName(evaluator.ErrorCode), ErrorCodeName(c.code)) << c;
  }
}

TEST(Evaluator, DeepNestingNeverExhaustsTheStack) {
  // Far beyond the limit, on a thread of its own: the evaluation must end with a code.
  double value = -1;
  TErrorCode code = ERR_NONE;
  std::thread worker([&] {
    TEvaluator evaluator;
    evaluator.Expression = Nested(200000, "1");
    value = evaluator.Calculate();
    code = evaluator.ErrorCode;
  });
  worker.join();
  EXPECT_EQ(value, 0);
  EXPECT_EQ(code, ERR_OTHER);
}

TEST(Evaluator, RandomSeedIsSetFromTheClockByEveryLevel) {
  RandomSeed = 12345;
  TEvaluator evaluator;
  evaluator.Expression = "(1)";
  evaluator.Calculate();
  const std::uint32_t after_first = RandomSeed;
  EXPECT_NE(after_first, 12345u);
  // An empty text leaves it alone.
  RandomSeed = 777;
  evaluator.Expression = "";
  evaluator.Calculate();
  EXPECT_EQ(RandomSeed, 777u);
}

// Counts the readings of the reseed clock; the high bits show that only the low 32 are kept.
std::uint64_t clock_readings = 0;
std::uint64_t CountingClock() { return (std::uint64_t{0xABCD} << 32) + ++clock_readings; }

TEST(Evaluator, EveryNonEmptyLevelReseedsOnceFromTheClock) {
  struct Reseeds {
    std::string expression;
    std::uint64_t readings;
  };
  const Reseeds cases[] = {
      {"1", 1},
      {"(1)", 2},
      {"((1)+(2))*(3)", 5},
      {"SIN(1)+ABS((2))", 4},
      {"2^(1)", 2},
      {"PI(7)", 2},
      {"", 0},
      {"   ", 0},
      {"()", 1},
      {"(( ))", 2},
      // Levels after a failure are never reached.
      {"X+(1)", 1},
      {"(1)+X+(2)", 2},
      {"((1)", 1},
      {"1)+(2", 1},
      // Up to the limit every level reseeds; the one beyond it fails before it would.
      {Nested(TEvaluator::kMaxNesting, "1"), TEvaluator::kMaxNesting + 1},
      {Nested(TEvaluator::kMaxNesting + 3, "1"), TEvaluator::kMaxNesting + 1},
  };
  SetReseedClock(&CountingClock);
  TEvaluator evaluator;
  for (const Reseeds& c : cases) {
    clock_readings = 0;
    RandomSeed = 4242;
    evaluator.Expression = c.expression;
    evaluator.Calculate();
    EXPECT_EQ(clock_readings, c.readings) << "'" << c.expression.substr(0, 40) << "'";
    EXPECT_EQ(RandomSeed, c.readings == 0 ? 4242u : static_cast<std::uint32_t>(c.readings))
        << "'" << c.expression.substr(0, 40) << "'";
  }
  SetReseedClock(nullptr);
}

TEST(Evaluator, SignAndVariables) {
  EXPECT_EQ(Sign(2.5), 1);
  EXPECT_EQ(Sign(-0.1), -1);
  EXPECT_EQ(Sign(0.0), 0);
  EXPECT_EQ(Sign(-0.0), 0);

  TEvaluator evaluator;
  EXPECT_EQ(evaluator.Variables.Count(), 0u);
  ASSERT_TRUE(evaluator.Variables.Add("Speed", 3));
  EXPECT_FALSE(evaluator.Variables.Add("SPEED", 4));  // duplicates are refused, case aside
  evaluator.Expression = "speed*2";
  EXPECT_EQ(evaluator.Calculate(), 6);
  EXPECT_EQ(evaluator.ErrorCode, ERR_NONE);
  evaluator.Expression = "speed(1)";  // a variable takes no argument
  EXPECT_EQ(evaluator.Calculate(), 0);
  EXPECT_EQ(evaluator.ErrorCode, ERR_WRONG_SYNTAX);
}

TEST(Evaluator, Pieces) {
  TEvaluator evaluator;
  EXPECT_EQ(evaluator.Normalize("a.b (c.d) e"), "A,B(c.d)E");
  EXPECT_EQ(evaluator.FindTopLevel("-1+(2-3)-4", '+', '-'), 3);
  EXPECT_EQ(evaluator.FindTopLevel("(1+2)", '+', '-'), 0);
  const std::vector<std::string> pieces{"1", "+(2-3)", "-4"};
  EXPECT_EQ(evaluator.SplitTopLevel("1+(2-3)-4", '+', '-'), pieces);

  std::string text = "SIN(1)^2";
  std::string name;
  EXPECT_EQ(evaluator.SplitFunction(text, name), std::vector<std::string>{"1"});
  EXPECT_EQ(name, "SIN");
  EXPECT_EQ(text, "^2");
  text = "AB^(1)";
  EXPECT_TRUE(evaluator.SplitFunction(text, name).empty());
  EXPECT_EQ(name, "AB");
  EXPECT_EQ(text, "^(1)");

  std::string group;
  text = "(1(2))+3";
  evaluator.ExtractBracket(text, group);
  EXPECT_EQ(group, "1(2)");
  EXPECT_EQ(text, "+3");
  EXPECT_EQ(evaluator.ErrorCode, ERR_NONE);
}

}  // namespace
}  // namespace tsifroslov
