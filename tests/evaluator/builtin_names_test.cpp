// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluator/builtin_names.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <string>

#include "evaluator/evaluation_failure.h"
#include "evaluator/evaluator.h"
#include "evaluator/local_clock.h"

namespace tsifroslov {
namespace {

using namespace std::chrono;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Distance in units in the last place between two finite doubles of the same sign.
std::uint64_t UlpDistance(double a, double b) {
  const auto x = std::bit_cast<std::int64_t>(a);
  const auto y = std::bit_cast<std::int64_t>(b);
  return x > y ? static_cast<std::uint64_t>(x - y) : static_cast<std::uint64_t>(y - x);
}

// Runs the test in UTC with the clock pinned by the test, and puts both back afterwards.
class PinnedClock : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) saved_zone_ = zone;
    setenv("TZ", "UTC0", 1);
    tzset();
  }

  void TearDown() override {
    SetClockSource(nullptr);
    if (saved_zone_) {
      setenv("TZ", saved_zone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  static double Evaluate(const std::string& expression, TErrorCode expected_code = ERR_NONE) {
    TEvaluator evaluator;
    evaluator.Expression = expression;
    const double value = evaluator.Calculate();
    EXPECT_EQ(ErrorCodeName(evaluator.ErrorCode), std::string(ErrorCodeName(expected_code)))
        << expression;
    return value;
  }

 private:
  std::optional<std::string> saved_zone_;
};

// --- Values and codes through the evaluator ------------------------------------------------

struct Case {
  std::string expression;
  double value;
  TErrorCode code;
  // 0: the value must have exactly this bit pattern; otherwise the largest distance allowed.
  std::uint64_t max_ulps = 0;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << "'" << c.expression << "'";
}

class BuiltinNameCases : public PinnedClock, public ::testing::WithParamInterface<Case> {};

TEST_P(BuiltinNameCases, GiveValueAndCode) {
  const Case& c = GetParam();
  // A fixed Sunday, 10 March 2024, 12:34:56.789 UTC, for the clock names.
  SetClockSource([]() -> system_clock::time_point {
    return sys_days{2024y / March / 10} + 12h + 34min + 56s + 789ms;
  });
  const double value = Evaluate(c.expression, c.code);
  if (c.max_ulps == 0) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.value))
        << value << " instead of " << c.value;
  } else {
    ASSERT_TRUE(std::isfinite(value)) << value;
    EXPECT_LE(UlpDistance(value, c.value), c.max_ulps) << value << " instead of " << c.value;
  }
}

const long double kSqrt3 = std::sqrt(3.0L);
const long double kPiExtended = std::numbers::pi_v<long double>;

INSTANTIATE_TEST_SUITE_P(
    Documented, BuiltinNameCases,
    ::testing::Values(
        Case{"PI", std::bit_cast<double>(std::uint64_t{0x400921FB54442D11}), ERR_NONE},
        Case{"PI(5)", std::bit_cast<double>(std::uint64_t{0x400921FB54442D11}), ERR_NONE},
        Case{"E", std::bit_cast<double>(std::uint64_t{0x4005BF0A8B145774}), ERR_NONE},
        Case{"ZERO", 0, ERR_NONE}, Case{"sqr(9)", 3, ERR_NONE}, Case{"SQR(0-1)", 0, ERR_INVALID_OP},
        Case{"LOG(100)", 2, ERR_NONE}, Case{"LOG(0)", 0, ERR_ZERO_DIVIDE},
        Case{"COTAN(0)", 0, ERR_ZERO_DIVIDE}, Case{"ARCSIN(2)", 0, ERR_INVALID_OP},
        Case{"INT(0-2,7)", -2, ERR_NONE}, Case{"FRAC(0-2,75)", -0.75, ERR_NONE},
        Case{"ROUND(2,5)+ROUND(3,5)", 6, ERR_NONE}, Case{"HCOS(0)", 1, ERR_NONE},
        Case{"HSIN(0,00000000000000001)", 0, ERR_NONE}, Case{"HARCTAN(1)", kInfinity, ERR_NONE},
        Case{"HARCCOTAN(1)", 0, ERR_ZERO_DIVIDE},
        Case{"HARCCOTAN(3)", static_cast<double>(std::log10(2.0L) / 2), ERR_NONE, 2},
        Case{"HARCSEC(0,5)", static_cast<double>(std::log10(2 + kSqrt3)), ERR_NONE, 2},
        Case{"HARCSIN(0-10000000000)", 0, ERR_ZERO_DIVIDE},
        Case{"HSIN(710)", 1.1169973830808557e308, ERR_NONE, 4}, Case{"EXP(710)", 0, ERR_OVERFLOW},
        Case{"SGN(0-5)", -1, ERR_NONE}, Case{"RANDOM(1)", 0, ERR_NONE},
        Case{"SIN(1)^2", std::sin(1.0) * std::sin(1.0), ERR_NONE, 2},
        Case{"SIN()", 0, ERR_EMPTY_STRING}, Case{"COTAN()", 0, ERR_ZERO_DIVIDE},
        Case{"FOO(1)", 0, ERR_WRONG_SYNTAX}, Case{"YEAR(1)", 2024, ERR_NONE}));

INSTANTIATE_TEST_SUITE_P(
    Names, BuiltinNameCases,
    ::testing::Values(
        // Case does not matter, named values take an unused argument (evaluated all the same),
        // and a function name alone is no value.
        Case{"Pi", std::bit_cast<double>(std::uint64_t{0x400921FB54442D11}), ERR_NONE},
        Case{"zero(1/0)", 0, ERR_NONE}, Case{"E(SQR(0-1))", 0, ERR_INVALID_OP},
        Case{"PI^2", 3.14159265358979 * 3.14159265358979, ERR_NONE, 2},
        Case{"S I N(0)", 0, ERR_NONE}, Case{"SIN", 0, ERR_WRONG_SYNTAX},
        Case{"PIE", 0, ERR_WRONG_SYNTAX}, Case{"ABS(2)(3)", 0, ERR_WRONG_SYNTAX},
        Case{"2*SQR(SQR(16))", 4, ERR_NONE}));

INSTANTIATE_TEST_SUITE_P(
    Trigonometric, BuiltinNameCases,
    ::testing::Values(
        // Arguments of 2^63 or more are beyond argument reduction: each function has its own
        // fixed outcome there, and the boundary belongs to it.
        Case{"COS(2^63)", 0, ERR_NONE}, Case{"SIN(0-2^63)", 0, ERR_NONE},
        Case{"TAN(2^63)", 0, ERR_INVALID_OP}, Case{"COTAN(0-2^63)", 0, ERR_INVALID_OP},
        Case{"SEC(2^63)", 0, ERR_ZERO_DIVIDE}, Case{"COSEC(2^64)", 0, ERR_ZERO_DIVIDE},
        Case{"COS(HARCTAN(1))", 0, ERR_NONE}, Case{"COSEC(0)", 0, ERR_ZERO_DIVIDE},
        Case{"SIN(2^62)", std::sin(0x1p62), ERR_NONE, 1},
        Case{"TAN(1)", std::tan(1.0), ERR_NONE, 1}, Case{"SEC(0)", 1, ERR_NONE},
        Case{"COTAN(1)", 1 / std::tan(1.0), ERR_NONE, 2},
        Case{"COSEC(1)", 1 / std::sin(1.0), ERR_NONE, 2},
        // pi/2 is the extended arctangent's, so these are the doubles nearest to pi/2 and pi,
        // not values derived from "PI".
        Case{"ARCCOTAN(0)", std::numbers::pi / 2, ERR_NONE},
        Case{"ARCSIN(1)", std::numbers::pi / 2, ERR_NONE},
        Case{"ARCCOS(0-1)", std::numbers::pi, ERR_NONE}, Case{"ARCCOS(1)", 0, ERR_NONE},
        Case{"ARCCOS(0-1,5)", 0, ERR_INVALID_OP}, Case{"ATN(1)*4", std::numbers::pi, ERR_NONE},
        Case{"ABS(0-3)", 3, ERR_NONE},
        // ARCSEC and ARCCOSEC differ only in the multiple of pi/2 they add.
        Case{"ARCSEC(2)", static_cast<double>(kPiExtended - std::atan(kSqrt3 / 2)), ERR_NONE, 2},
        Case{"ARCCOSEC(2)", static_cast<double>(kPiExtended / 2 - std::atan(kSqrt3 / 2)), ERR_NONE,
             2},
        Case{"ARCSEC(0-2)", static_cast<double>(std::atan(kSqrt3 / 2) - kPiExtended), ERR_NONE, 2},
        Case{"ARCCOSEC(0-2)", static_cast<double>(std::atan(kSqrt3 / 2) - 3 * kPiExtended / 2),
             ERR_NONE, 2},
        Case{"ARCSEC(1)", 0, ERR_ZERO_DIVIDE}, Case{"ARCCOSEC(0-1)", 0, ERR_ZERO_DIVIDE},
        Case{"ARCSEC(0,5)", 0, ERR_INVALID_OP}, Case{"ARCCOSEC(0)", 0, ERR_INVALID_OP}));

// (e^x - e^-x) / 2 just above 10^-16, where the difference keeps only a few digits of x.
const double kSinhJustAboveNearZero = [] {
  const auto x = static_cast<long double>(1.0000001e-16);
  return static_cast<double>((std::exp(x) - std::exp(-x)) / 2);
}();

INSTANTIATE_TEST_SUITE_P(
    Hyperbolic, BuiltinNameCases,
    ::testing::Values(
        // e^x stays in extended range: only the stored result must fit a double.
        Case{"HCOS(0-710)", 1.1169973830808557e308, ERR_NONE, 4},
        Case{"HSIN(711)", 0, ERR_OVERFLOW}, Case{"HTAN(11000)", 1, ERR_NONE},
        Case{"HSIN(11357)", 0, ERR_OVERFLOW}, Case{"HCOS(0-11357)", 0, ERR_OVERFLOW},
        Case{"HTAN(11357)", 0, ERR_OVERFLOW}, Case{"HSEC(11357)", 0, ERR_OVERFLOW},
        Case{"HSEC(1000)", 0, ERR_NONE}, Case{"HSEC(0)", 1, ERR_NONE},
        Case{"HCOSEC(0)", 0, ERR_ZERO_DIVIDE}, Case{"HCOTAN(0)", 0, ERR_ZERO_DIVIDE},
        Case{"HCOSEC(0-11357)", 0, ERR_OVERFLOW}, Case{"HTAN(1)", std::tanh(1.0), ERR_NONE, 2},
        Case{"HCOTAN(1)", 1 / std::tanh(1.0), ERR_NONE, 2},
        Case{"HCOSEC(1)", 1 / std::sinh(1.0), ERR_NONE, 2},
        Case{"HTAN(0,00000000000000001)", 0, ERR_NONE},
        Case{"HCOS(0-0,00000000000000001)", 1, ERR_NONE},
        // 10^-16 itself is near zero, for either sign; just above it the formulas give x.
        Case{"HSIN(0,0000000000000001)", 0, ERR_NONE},
        Case{"HSIN(0-0,0000000000000001)", 0, ERR_NONE},
        Case{"HTAN(0,0000000000000001)", 0, ERR_NONE},
        Case{"HTAN(0-0,0000000000000001)", 0, ERR_NONE},
        Case{"HCOS(0,0000000000000001)", 1, ERR_NONE},
        Case{"HSIN(0,00000000000000010000001)", kSinhJustAboveNearZero, ERR_NONE, 1},
        Case{"HSIN(0-0,00000000000000010000001)", -kSinhJustAboveNearZero, ERR_NONE, 1},
        Case{"HTAN(0,00000000000000010000001)", kSinhJustAboveNearZero, ERR_NONE, 1},
        // The inverse functions: natural logarithm for the first three, common for the rest.
        Case{"HARCSIN(1)", std::asinh(1.0), ERR_NONE, 2},
        Case{"HARCCOS(2)", std::acosh(2.0), ERR_NONE, 2}, Case{"HARCCOS(1)", 0, ERR_NONE},
        Case{"HARCCOS(0-1)", 0, ERR_ZERO_DIVIDE}, Case{"HARCCOS(0)", 0, ERR_INVALID_OP},
        Case{"HARCCOS(0-2)", 0, ERR_INVALID_OP}, Case{"HARCTAN(0-1)", -kInfinity, ERR_NONE},
        Case{"HARCTAN(0,5)", std::atanh(0.5), ERR_NONE, 2}, Case{"HARCTAN(2)", 0, ERR_INVALID_OP},
        Case{"HARCSEC(0)", 0, ERR_ZERO_DIVIDE}, Case{"HARCSEC(2)", 0, ERR_INVALID_OP},
        Case{"HARCSEC(0-0,5)", 0, ERR_INVALID_OP}, Case{"HARCSEC(1)", 0, ERR_NONE},
        Case{"HARCCOSEC(0)", 0, ERR_ZERO_DIVIDE},
        Case{"HARCCOSEC(1)", static_cast<double>(std::log10(1 + std::sqrt(2.0L))), ERR_NONE, 2},
        Case{"HARCCOSEC(0-1)", static_cast<double>(std::log10(std::sqrt(2.0L) - 1)), ERR_NONE, 2},
        Case{"HARCCOTAN(0-1)", 0, ERR_ZERO_DIVIDE}, Case{"HARCCOTAN(0,5)", 0, ERR_INVALID_OP}));

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, BuiltinNameCases,
    ::testing::Values(
        Case{"EXP(709)", std::exp(709.0), ERR_NONE, 1}, Case{"EXP(11357)", 0, ERR_OVERFLOW},
        Case{"EXP(0-100000)", 0, ERR_NONE}, Case{"EXP(1)", std::numbers::e, ERR_NONE, 1},
        Case{"LOG(1000)", 3, ERR_NONE}, Case{"LOG(0-1)", 0, ERR_INVALID_OP},
        Case{"SQR(2)", std::numbers::sqrt2, ERR_NONE, 1}, Case{"SGN(0)", 0, ERR_NONE},
        Case{"SGN(0,1)", 1, ERR_NONE},
        // Halves go to the even neighbour, and the result passes through a signed 64-bit
        // integer: its range is the limit, and a negative zero comes back as 0.
        Case{"ROUND(0-2,5)", -2, ERR_NONE}, Case{"ROUND(0,5)", 0, ERR_NONE},
        Case{"ROUND(1,5)", 2, ERR_NONE}, Case{"ROUND(2,500001)", 3, ERR_NONE},
        Case{"ROUND(0-0,4)", 0, ERR_NONE}, Case{"ROUND(0-2^63)", -0x1p63, ERR_NONE},
        Case{"ROUND(9223372036854775807)", 0, ERR_INVALID_OP},
        Case{"ROUND(10^300)", 0, ERR_INVALID_OP},
        // INT and FRAC have no range limit.
        Case{"INT(10^300)", 1e300, ERR_NONE, 2}, Case{"FRAC(10^300)", 0, ERR_NONE},
        Case{"INT(2,7)", 2, ERR_NONE}, Case{"FRAC(0,25)", 0.25, ERR_NONE},
        Case{"RANDOM(0)", 0, ERR_NONE}, Case{"RANDOM(2^63)", 0, ERR_INVALID_OP},
        Case{"RANDOM(0-2^64)", 0, ERR_INVALID_OP}));

INSTANTIATE_TEST_SUITE_P(Clock, BuiltinNameCases,
                         ::testing::Values(Case{"YEAR", 2024, ERR_NONE}, Case{"MONTH", 3, ERR_NONE},
                                           Case{"DAY", 10, ERR_NONE}, Case{"WEEKDAY", 1, ERR_NONE},
                                           Case{"HOUR", 12, ERR_NONE}, Case{"MINUTE", 34, ERR_NONE},
                                           Case{"SECOND", 56, ERR_NONE},
                                           Case{"MILLISECOND(0)", 789, ERR_NONE}));

// --- Clock --------------------------------------------------------------------------------

using ClockNames = PinnedClock;

TEST_F(ClockNames, WeekdayRunsFromSundayToSaturday) {
  SetClockSource([]() -> system_clock::time_point {
    return sys_days{2024y / March / 9} + 23h + 59min;
  });  // a Saturday
  EXPECT_EQ(Evaluate("WEEKDAY"), 7);
  SetClockSource(
      []() -> system_clock::time_point { return sys_days{2024y / March / 11} + 0h; });  // a Monday
  EXPECT_EQ(Evaluate("WEEKDAY"), 2);
}

TEST_F(ClockNames, FollowTheLocalTimeZone) {
  setenv("TZ", "MSK-3", 1);
  tzset();
  SetClockSource(
      []() -> system_clock::time_point { return sys_days{2023y / December / 31} + 22h + 30min; });
  EXPECT_EQ(Evaluate("YEAR"), 2024);
  EXPECT_EQ(Evaluate("MONTH"), 1);
  EXPECT_EQ(Evaluate("DAY"), 1);
  EXPECT_EQ(Evaluate("WEEKDAY"), 2);
  EXPECT_EQ(Evaluate("HOUR"), 1);
}

TEST_F(ClockNames, MillisecondStaysInItsSecondBefore1970) {
  SetClockSource([]() -> system_clock::time_point {
    return sys_days{1969y / December / 31} + 23h + 59min + 59s + 250ms;
  });
  EXPECT_EQ(Evaluate("YEAR"), 1969);
  EXPECT_EQ(Evaluate("SECOND"), 59);
  EXPECT_EQ(Evaluate("MILLISECOND"), 250);
}

// Each reading of the clock source moves one millisecond on from 23:59:59.999, so the readings
// fall on different days and show which reading each name takes.
int readings = 0;
system_clock::time_point SteppingClock() {
  return sys_days{2024y / March / 9} + 23h + 59min + 59s + 999ms + milliseconds{readings++};
}

TEST_F(ClockNames, DateAndTimeOfDayComeFromSuccessiveReadings) {
  SetClockSource(&SteppingClock);
  const struct {
    const char* expression;
    double value;
    int readings;
  } cases[] = {
      {"DAY", 9, 2},         {"WEEKDAY", 1, 3},           {"HOUR", 0, 2},
      {"MILLISECOND", 0, 2}, {"PI", 3.14159265358979, 0}, {"ZERO(1)", 0, 0},
      {"SIN(0)", 0, 0},      {"ABS(ZERO)", 0, 0},
  };
  for (const auto& c : cases) {
    readings = 0;
    EXPECT_EQ(Evaluate(c.expression), c.value) << c.expression;
    EXPECT_EQ(readings, c.readings) << c.expression;
  }
  // A name that is no built-in name still reads the clock before it goes to the variables.
  readings = 0;
  Evaluate("X", ERR_WRONG_SYNTAX);
  EXPECT_EQ(readings, 2);
}

TEST(SystemClock, GivesTheCurrentLocalDate) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const double* no_argument = nullptr;
  const std::optional<double> year = EvalBuiltinName("YEAR", no_argument);
  ASSERT_TRUE(year.has_value());
  // A year boundary between the two readings is the only way these could differ.
  EXPECT_NEAR(*year, local.tm_year + 1900, 1);
  const std::optional<double> millisecond = EvalBuiltinName("MILLISECOND", no_argument);
  ASSERT_TRUE(millisecond.has_value());
  EXPECT_GE(*millisecond, 0);
  EXPECT_LE(*millisecond, 999);
}

// --- RANDOM -------------------------------------------------------------------------------

double Random(double n) { return EvalBuiltinName("RANDOM", &n).value(); }

TEST(Random, AdvancesTheSharedGeneratorOneStep) {
  std::uint32_t state = 20240310;
  RandomSeed = state;
  for (const double n : {1000.0, 1000.0, 7.9, 2147483647.0, 4294967295.0, -1.0, 1e12}) {
    state = state * 0x08088405u + 1u;
    // Only the low 32 bits of the whole argument scale the step; the upper half of the 64-bit
    // product is read as signed.
    const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(n));
    const auto expected =
        static_cast<std::int32_t>(static_cast<std::uint32_t>((std::uint64_t{state} * range) >> 32));
    EXPECT_EQ(Random(n), expected) << n;
    EXPECT_EQ(RandomSeed.load(), state);
  }
}

TEST(Random, StaysBelowItsArgument) {
  RandomSeed = 1;
  std::set<double> seen;
  for (int i = 0; i < 2000; ++i) {
    const double value = Random(10);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 9);
    ASSERT_EQ(value, std::trunc(value));
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 10u);
  for (int i = 0; i < 2000; ++i) {
    const double value = Random(2147483647);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 2147483647);
  }
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(1), 0);
  EXPECT_EQ(Random(0.99), 0);
}

TEST(Random, StaysInRangeThroughTheEvaluator) {
  // Every evaluation sets the generator from the clock before the step is taken.
  TEvaluator evaluator;
  evaluator.Expression = "RANDOM(1000)*1000+RANDOM(1000)";
  for (int i = 0; i < 50; ++i) {
    const double value = evaluator.Calculate();
    ASSERT_EQ(evaluator.ErrorCode, ERR_NONE);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 1000000);
    ASSERT_EQ(value, std::trunc(value));
  }
}

// --- The name table -----------------------------------------------------------------------

TEST(NameTable, ListsEveryNameOnceAndEachResolves) {
  std::set<std::string_view> all;
  const double one = 1;
  for (const std::string_view name : BuiltinFunctionNames()) {
    EXPECT_TRUE(all.insert(name).second) << name;
    // A function needs its argument; alone its name is not built in.
    EXPECT_FALSE(EvalBuiltinName(name, nullptr).has_value()) << name;
    try {
      EXPECT_TRUE(EvalBuiltinName(name, &one).has_value()) << name;
    } catch (const EvaluationFailure&) {
      // Failing on 1 (as ARCSEC does) also shows the name is known: unknown names give nothing.
    }
  }
  for (const std::string_view name : BuiltinValueNames()) {
    EXPECT_TRUE(all.insert(name).second) << name;
    EXPECT_TRUE(EvalBuiltinName(name, nullptr).has_value()) << name;
    EXPECT_TRUE(EvalBuiltinName(name, &one).has_value()) << name;
  }
  EXPECT_EQ(BuiltinFunctionNames().size(), 33u);
  EXPECT_EQ(BuiltinValueNames().size(), 11u);
  EXPECT_FALSE(EvalBuiltinName("sin", &one).has_value());
  EXPECT_FALSE(EvalBuiltinName("", &one).has_value());
}

// --- Failures that leave Calculate ------------------------------------------------------------

TEST(OutermostSum, OppositeInfinitiesLeaveCalculateAsInvalidOperation) {
  TEvaluator evaluator;
  evaluator.Expression = "HARCTAN(1)-HARCTAN(1)";
  try {
    evaluator.Calculate();
    FAIL() << "no failure";
  } catch (const EvaluationFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::InvalidOperation);
  }
  EXPECT_EQ(evaluator.ErrorCode, ERR_NONE);
  // One infinity alone is a value, and so is its sum with a finite term.
  evaluator.Expression = "1+HARCTAN(0-1)";
  EXPECT_EQ(evaluator.Calculate(), -kInfinity);
  EXPECT_EQ(evaluator.ErrorCode, ERR_NONE);
}

}  // namespace
}  // namespace tsifroslov
