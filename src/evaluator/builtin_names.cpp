// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluator/builtin_names.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "evaluator/evaluation_failure.h"
#include "evaluator/evaluator.h"
#include "evaluator/extended_arithmetic.h"
#include "evaluator/local_clock.h"

namespace tsifroslov {

namespace {

using extended::Add;
using extended::Divide;
using extended::Exp;
using extended::Extended;
using extended::Ln;
using extended::Multiply;
using extended::Sqrt;
using extended::Subtract;

// The language's constants are the doubles of their 15-digit decimal texts, a few units in the
// last place away from the nearest doubles to pi and e.
constexpr double kPi = 3.14159265358979;
constexpr double kE = 2.71828182845905;
static_assert(std::bit_cast<std::uint64_t>(kPi) == 0x400921FB54442D11);
static_assert(std::bit_cast<std::uint64_t>(kE) == 0x4005BF0A8B145774);

constexpr std::uint32_t kRandomMultiplier = 134775813;  // 0x08088405

// The sine, cosine and tangent are defined only below 2^63 in magnitude, the reach of the
// hardware argument reduction the language was defined on; beyond it each function has a fixed
// outcome of its own.
bool BeyondTrigRange(Extended x) { return std::fabs(x) >= 0x1p63L; }

// Computed afresh rather than taken from "PI", which is not the nearest double to pi.
Extended HalfPi() { return 2 * std::atan(1.0L); }

// arctan(x / sqrt(x^2 - 1)), which "ARCSEC" and "ARCCOSEC" shift by different multiples of pi/2.
Extended ArcSecantCore(Extended x) {
  return std::atan(Divide(x, Sqrt(Subtract(Multiply(x, x), 1))));
}

bool NearZero(Extended x) { return std::fabs(x) <= static_cast<long double>(1e-16); }

bool FitsInt64(Extended whole) { return whole >= -0x1p63L && whole < 0x1p63L; }

Extended Log10(Extended x) {
  if (x == 0) Fail(FailureKind::DivisionByZero);
  if (x < 0) Fail(FailureKind::InvalidOperation);
  return std::log10(x);
}

// e^x and e^-x stay in extended range, so these reach values whose e^x alone is beyond a double.
Extended HyperbolicSine(Extended x) { return Divide(Subtract(Exp(x), Exp(-x)), 2); }
Extended HyperbolicCosine(Extended x) { return Divide(Add(Exp(x), Exp(-x)), 2); }

Extended InverseHyperbolicTangent(Extended x) {
  if (x == 1) return std::numeric_limits<Extended>::infinity();
  if (x == -1) return -std::numeric_limits<Extended>::infinity();
  return Multiply(0.5L, Ln(Divide(Add(1, x), Subtract(1, x))));
}

// Halves go to the even neighbour; the result passes through a signed 64-bit integer, so it
// must fit one (and a negative zero comes back as 0).
Extended RoundHalfEven(Extended x) {
  if (!std::isfinite(x)) Fail(FailureKind::InvalidOperation);
  Extended whole = std::trunc(x);
  const Extended rest = std::fabs(x - whole);
  if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0)) {
    whole += std::signbit(x) ? -1 : 1;
  }
  if (!FitsInt64(whole)) Fail(FailureKind::InvalidOperation);
  return static_cast<Extended>(static_cast<std::int64_t>(whole));
}

std::uint32_t AdvanceRandomSeed() {
  std::uint32_t state = RandomSeed.load();
  std::uint32_t next;
  do {
    next = state * kRandomMultiplier + 1;
  } while (!RandomSeed.compare_exchange_weak(state, next));
  return next;
}

// One step of the generator, scaled to the argument: for a whole n from 1 to 2^31 - 1 the value
// lies in 0 to n - 1.
Extended Random(Extended x) {
  const Extended whole = std::trunc(x);
  if (!FitsInt64(whole)) Fail(FailureKind::InvalidOperation);
  const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
  const std::uint32_t state = AdvanceRandomSeed();
  const auto high = static_cast<std::uint32_t>((std::uint64_t{state} * range) >> 32);
  return static_cast<std::int32_t>(high);
}

struct ClockReading {
  LocalDateTime date;  // read for the year, month and day
  LocalDateTime time;  // read again for the time of day
};

enum class NameKind { kFunction, kConstant, kClockValue };

// One built-in name and what it gives. Functions compute in extended precision and are stored
// as a double once, at the end.
struct BuiltinName {
  std::string_view name;
  NameKind kind;
  Extended (*function)(Extended x) = nullptr;
  double constant = 0;
  int (*clock_value)(const ClockReading& clock) = nullptr;
};

constexpr BuiltinName Function(std::string_view name, Extended (*function)(Extended)) {
  return {.name = name, .kind = NameKind::kFunction, .function = function};
}

constexpr BuiltinName Constant(std::string_view name, double value) {
  return {.name = name, .kind = NameKind::kConstant, .constant = value};
}

constexpr BuiltinName ClockValue(std::string_view name, int (*value)(const ClockReading&)) {
  return {.name = name, .kind = NameKind::kClockValue, .clock_value = value};
}

// Names are tried in this order: the functions first, when the name has an argument, then the
// named values, which match with or without one.
constexpr BuiltinName kBuiltinNames[] = {
    Function("ABS", [](Extended x) { return std::fabs(x); }),
    Function("ATN", [](Extended x) { return std::atan(x); }),
    Function("COS", [](Extended x) { return BeyondTrigRange(x) ? 0 : std::cos(x); }),
    Function("COTAN",
             [](Extended x) {
               if (BeyondTrigRange(x)) Fail(FailureKind::InvalidOperation);
               return Divide(1, std::tan(x));
             }),
    Function("ARCSIN", [](Extended x) { return std::atan2(x, Sqrt(Subtract(1, Multiply(x, x)))); }),
    Function("ARCCOS", [](Extended x) { return std::atan2(Sqrt(Subtract(1, Multiply(x, x))), x); }),
    Function("HSIN", [](Extended x) { return NearZero(x) ? 0 : HyperbolicSine(x); }),
    Function("HCOS", [](Extended x) { return NearZero(x) ? 1 : HyperbolicCosine(x); }),
    Function("HTAN",
             [](Extended x) {
               return NearZero(x) ? 0 : Divide(HyperbolicSine(x), HyperbolicCosine(x));
             }),
    Function("HARCSIN", [](Extended x) { return Ln(Add(x, Sqrt(Add(Multiply(x, x), 1)))); }),
    Function("HARCCOS",
             [](Extended x) {
               return Ln(Add(x, Multiply(Add(x, 1), Sqrt(Divide(Subtract(x, 1), Add(x, 1))))));
             }),
    Function("HARCTAN", InverseHyperbolicTangent),
    Function("EXP", Exp),
    Function("ROUND", RoundHalfEven),
    Function("INT", [](Extended x) { return std::trunc(x); }),
    Function("FRAC", [](Extended x) { return Subtract(x, std::trunc(x)); }),
    Function("LOG", Log10),
    Function("RANDOM", Random),
    Function("SGN", [](Extended x) -> Extended { return Sign(static_cast<double>(x)); }),
    Function("SIN", [](Extended x) { return BeyondTrigRange(x) ? 0 : std::sin(x); }),
    Function("SQR", Sqrt),
    Function("TAN",
             [](Extended x) {
               if (BeyondTrigRange(x)) Fail(FailureKind::InvalidOperation);
               return std::tan(x);
             }),
    Function("SEC",
             [](Extended x) {
               if (BeyondTrigRange(x)) Fail(FailureKind::DivisionByZero);
               return Divide(1, std::cos(x));
             }),
    Function("COSEC",
             [](Extended x) {
               if (BeyondTrigRange(x)) Fail(FailureKind::DivisionByZero);
               return Divide(1, std::sin(x));
             }),
    Function("ARCSEC",
             [](Extended x) {
               return Add(ArcSecantCore(x), Multiply(Sign(static_cast<double>(x - 1)), HalfPi()));
             }),
    Function("ARCCOSEC",
             [](Extended x) {
               return Add(ArcSecantCore(x), Multiply(Sign(static_cast<double>(x)) - 1, HalfPi()));
             }),
    Function("ARCCOTAN", [](Extended x) { return Add(std::atan(x), HalfPi()); }),
    Function("HSEC", [](Extended x) { return Divide(2, Add(Exp(-x), Exp(x))); }),
    Function("HCOSEC", [](Extended x) { return Divide(2, Subtract(Exp(x), Exp(-x))); }),
    Function("HCOTAN",
             [](Extended x) { return Divide(Add(Exp(x), Exp(-x)), Subtract(Exp(x), Exp(-x))); }),
    Function(
        "HARCSEC",
        [](Extended x) { return Log10(Divide(Add(Sqrt(Subtract(1, Multiply(x, x))), 1), x)); }),
    Function("HARCCOSEC",
             [](Extended x) {
               return Log10(Divide(
                   Add(Multiply(Sign(static_cast<double>(x)), Sqrt(Add(Multiply(x, x), 1))), 1),
                   x));
             }),
    Function("HARCCOTAN",
             [](Extended x) { return Divide(Log10(Divide(Add(x, 1), Subtract(x, 1))), 2); }),

    Constant("PI", kPi),
    Constant("E", kE),
    Constant("ZERO", 0),
    ClockValue("YEAR", [](const ClockReading& clock) { return clock.date.year; }),
    ClockValue("MONTH", [](const ClockReading& clock) { return clock.date.month; }),
    ClockValue("DAY", [](const ClockReading& clock) { return clock.date.day; }),
    ClockValue("WEEKDAY", [](const ClockReading&) { return ReadLocalClock().weekday; }),
    ClockValue("HOUR", [](const ClockReading& clock) { return clock.time.hour; }),
    ClockValue("MINUTE", [](const ClockReading& clock) { return clock.time.minute; }),
    ClockValue("SECOND", [](const ClockReading& clock) { return clock.time.second; }),
    ClockValue("MILLISECOND", [](const ClockReading& clock) { return clock.time.millisecond; }),
};

template <bool kFunctions>
constexpr auto CollectNames() {
  constexpr auto is_wanted = [](const BuiltinName& row) {
    return (row.kind == NameKind::kFunction) == kFunctions;
  };
  std::array<std::string_view, std::ranges::count_if(kBuiltinNames, is_wanted)> names{};
  std::size_t next = 0;
  for (const BuiltinName& row : kBuiltinNames) {
    if (is_wanted(row)) names[next++] = row.name;
  }
  return names;
}

constexpr auto kFunctionNames = CollectNames<true>();
constexpr auto kValueNames = CollectNames<false>();

}  // namespace

std::optional<double> EvalBuiltinName(std::string_view name, const double* argument) {
  if (argument != nullptr) {
    for (const BuiltinName& row : kBuiltinNames) {
      if (row.kind == NameKind::kFunction && row.name == name) {
        return extended::StoreDouble(row.function(static_cast<long double>(*argument)));
      }
    }
  }
  std::optional<ClockReading> clock;
  for (const BuiltinName& row : kBuiltinNames) {
    switch (row.kind) {
      case NameKind::kFunction:
        break;
      case NameKind::kConstant:
        if (row.name == name) return row.constant;
        break;
      case NameKind::kClockValue:
        // Any name past the constants reads the date and then the time of day, once each.
        if (!clock) clock = ClockReading{.date = ReadLocalClock(), .time = ReadLocalClock()};
        if (row.name == name) return row.clock_value(*clock);
        break;
    }
  }
  return std::nullopt;
}

std::span<const std::string_view> BuiltinFunctionNames() noexcept { return kFunctionNames; }

std::span<const std::string_view> BuiltinValueNames() noexcept { return kValueNames; }

}  // namespace tsifroslov
