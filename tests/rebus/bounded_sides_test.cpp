// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded doubles that tell most candidates with roots apart before any checked arithmetic:
// every bound must hold the evaluator's double of its side and, where rationals give it, its
// exact value, and the verdicts under both comparisons must stay those of the literal path,
// candidate by candidate, in the walk's manner of changing letters.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "differential_settings.h"
#include "rebus/compiled/compiled_rebus.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/text_routines.h"
#include "support/exact_reference.h"
#include "support/rebus_candidates.h"

namespace tsifroslov {
namespace {

// What the cases covered, so that a generator or a filter that stops reaching a kind of case
// shows up as a failure instead of a silent pass.
struct Coverage {
  int candidates = 0;
  int apart = 0;           // told apart by the bounds
  int inexact = 0;         // a side's bound is finite and not 0
  int undecided = 0;       // bounds that meet: left to the checked path
  int holding = 0;         // under the exact verdict
  int ulp_close = 0;       // valued sides whose doubles are equal or next to each other
  int without_bounds = 0;  // rebuses judged without values
  int exact_values = 0;    // sides whose exact value the tests' own reading gives
};

// The bound holds the exact value and the evaluator's double, so the evaluator's double is
// within two bounds of the bounded one; the check is tighter, since the bounds leave room to
// spare, and a bound that shrank shows here long before it changes a verdict.
bool WithinBound(double evaluator_double, const exact::BoundedValue& bounded) {
  return std::fabs(evaluator_double - bounded.value) <= bounded.bound;
}

bool HoldsExactly(const mpq_class& exact_value, const exact::BoundedValue& bounded) {
  if (!(bounded.bound < std::numeric_limits<double>::infinity())) return true;
  return abs(exact_value - mpq_class(bounded.value)) <= mpq_class(bounded.bound);
}

// The compiled form with each verdict against the literal path along `sequence`, each candidate
// reached from the one before by assigning only the letters that changed.
void ExpectLiteralVerdictsAlong(const Rebus& rebus,
                                const std::vector<std::array<int, 10>>& sequence,
                                Coverage& coverage) {
  std::optional<CompiledRebus> doubles =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(doubles);
  CompiledRebus exact = *doubles;
  exact.CompareExactly(ExactEquality(rebus.text, rebus.letters));
  if (!exact.BoundedSideValues()) {
    // Whole-number rebuses are judged without values.
    ++coverage.without_bounds;
    return;
  }
  std::array<int, 10> current{};
  for (const std::array<int, 10>& digits : sequence) {
    for (std::size_t j = 0; j < rebus.letters.size(); ++j) {
      if (digits[j] == current[j]) continue;
      doubles->Assign(j, digits[j]);
      exact.Assign(j, digits[j]);
      current[j] = digits[j];
    }
    const std::string candidate = LiteralCandidate(rebus, digits);
    const CandidateSides literal = LiteralSides(candidate, EnsureSharedEvaluator());
    // Every other candidate is judged before its bounds are looked at, so that both orders of
    // the kept values are tried.
    const bool judge_first = coverage.candidates % 2 == 0;
    const bool exact_holds = IsExactEquality(candidate, EnsureSharedEvaluator());
    const bool double_holds = IsEquality(candidate);
    if (judge_first) {
      ASSERT_EQ(exact.Holds(), exact_holds) << candidate << ", exact verdict";
      ASSERT_EQ(doubles->Holds(), double_holds) << candidate << ", doubles' verdict";
    }
    const std::array<exact::BoundedValue, 2> bounds = *exact.BoundedSideValues();
    if (!literal.failed) {
      ASSERT_TRUE(WithinBound(literal.left, bounds[0]))
          << candidate << ": left " << literal.left << " against " << bounds[0].value << " +- "
          << bounds[0].bound;
      ASSERT_TRUE(WithinBound(literal.right, bounds[1]))
          << candidate << ": right " << literal.right << " against " << bounds[1].value << " +- "
          << bounds[1].bound;
      for (const bool right : {false, true}) {
        const std::optional<mpq_class> exact_value = reference::ExactSide(candidate, right);
        if (exact_value) {
          ++coverage.exact_values;
          ASSERT_TRUE(HoldsExactly(*exact_value, bounds[right ? 1 : 0]))
              << candidate << ": the exact " << (right ? "right" : "left") << " side "
              << exact_value->get_str() << " lies outside its bound";
        }
      }
      if (std::fabs(literal.left - literal.right) <=
          std::max(std::fabs(literal.left), std::fabs(literal.right)) * 0x1p-52) {
        ++coverage.ulp_close;
      }
    }
    if (!judge_first) {
      ASSERT_EQ(exact.Holds(), exact_holds) << candidate << ", exact verdict";
      ASSERT_EQ(doubles->Holds(), double_holds) << candidate << ", doubles' verdict";
    }
    const double reach = 2 * (bounds[0].bound + bounds[1].bound);
    const bool apart = std::fabs(bounds[0].value - bounds[1].value) > reach;
    ++coverage.candidates;
    ++(apart ? coverage.apart : coverage.undecided);
    for (const exact::BoundedValue& side : bounds) {
      if (side.bound > 0 && std::isfinite(side.bound)) {
        ++coverage.inexact;
        break;
      }
    }
    if (exact_holds) ++coverage.holding;
  }
}

std::vector<std::array<int, 10>> EveryAssignment(std::size_t letters) {
  std::vector<std::array<int, 10>> all;
  std::size_t total = 1;
  for (std::size_t j = 0; j < letters; ++j) total *= 10;
  for (std::size_t index = 0; index < total; ++index) {
    std::array<int, 10> digits{};
    std::size_t rest = index;
    for (std::size_t j = 0; j < letters; ++j, rest /= 10) digits[j] = static_cast<int>(rest % 10);
    all.push_back(digits);
  }
  return all;
}

// Mostly the lowest letters change, now and then higher ones.
std::vector<std::array<int, 10>> WalkLikeSequence(std::mt19937& random, std::size_t letters,
                                                  int count) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::geometric_distribution<std::size_t> reach(0.5);
  std::vector<std::array<int, 10>> sequence;
  std::array<int, 10> digits{};
  for (int i = 0; i < count; ++i) {
    const std::size_t changed = std::min(letters, 1 + reach(random));
    for (std::size_t j = 0; j < changed; ++j) digits[j] = digit(random);
    sequence.push_back(digits);
  }
  return sequence;
}

std::vector<std::array<int, 10>> SequenceFor(const Rebus& rebus, std::mt19937& random) {
  return rebus.letters.size() <= 4 ? EveryAssignment(rebus.letters.size())
                                   : WalkLikeSequence(random, rebus.letters.size(), 4000);
}

// Sides that come within a unit of the last place of each other, or meet exactly, where a bound
// a little too tight or a widening left out changes a verdict.
TEST(BoundedSidesTest, NearlyEqualSidesKeepTheLiteralVerdicts) {
  const std::vector<std::string> shapes = {
      "a^(1/2)*a^(1/2)=a",  // the doubles' square of a root: equal or an ulp off
      "a^(1/2)*b^(1/2)=(a*b)^(1/2)",
      "a^(1/2)*b=c^(1/2)",  // 2^(1/2)*2 and 8^(1/2)
      "(a/b)^(1/2)=a^(1/2)/b^(1/2)",
      "ab^(1/2)*ab^(1/2)=ab",
      "abc^(1/2)*abc^(1/2)-abc=0",  // cancellation to an ulp of 1000
      "a^(1/2)+b^(1/2)=c^(1/2)+d^(1/2)",
      "0,0a^(1/2)=0,b",  // perfect squares of decimals: rational, equal exactly
      "a,b^(1/2)=c,d",
      "(ab,0c-ab)^(1/2)=0,d",  // a base far off in its last places: 0,04^(1/2) is 0,2
      // The term with letter 0 beside one far off in its last places (by 0,1 or so), while
      // its letters alone change: a,b + e/10 = f,g holds exactly.
      "a,b+(cd,00000000000000e-cd)*10000000000000=f,g",
      "a,b=f,g-(cd,00000000000000e-cd)*10000000000000",
      "1/3+a,b-1/3=(cd,00000000000000e-cd)*10000000000000+f,g",
      "a,b+c,d=e,f",  // 0,1+0,2 and 0,3: equal exactly, not as doubles
      "a,b*c=d,e",
      "a/b+c/d=e/f",  // rational sides, bounds for inexact quotients
      "1/a+1/b=1/c",
      "(a-b)^(1/2)=c",  // a negative base fails
      "(0-a)^(1/2)=b-c",
      "a/(b-c)^(1/2)=d",  // a divisor that is 0 leaves the dividend
      "a/(b-c)=d^(1/2)",
      "a/(b^(1/2)-c)=d",  // a divisor that is only nearly 0
      "0^(a/2)=b",        // a zero base
      "(a-b)^(c/2)=d",
      "a^(b/2)=c",
      "a^(1/b)=c",  // other roots take logarithms
      "ab^(1/3)=c",
      "9^(ab/2)=c^d",  // large values
      "abcdefghij^(1/2)=abcde",
      "1234567890123456a^(1/2)=bcdefghi",
      "a^(1/2)=1,414213562373095b",  // a root against its decimals to the last places
      "a^(1/2)*10^8=bcdefghij",
      "a^(1/2)-1,414213562373095048=b",
      "2^(1/2)*a=b^(1/2)*2",
      "(a^(1/2))^2=a",
      "a^0,5=b",
      "a^(2/4)=b^(1/2)",
      "-a^(1/2)=-b",
      "a^(1/2)=-b",
      // Zero bases under exponents that are not exact doubles: 0 where the exponent is
      // certainly above 0, nothing where it may be 0.
      "(a-b)^(1/c)=d",
      "0^(1/abc)+d=e",
      "(a-b)^(c/3)*d=e",
      "0^(a^(1/2))=b",
      "0^(0,a+0,2-0,3)=b",
      "0^(0,a+0,2-0,30000000000000004)=b",  // a double of 0 for an exponent below 0
      "(a-a)^(0,1+0,2-0,b)=c",
  };
  Coverage coverage;
  std::mt19937 random(DifferentialRandomStart());
  for (const std::string& shape : shapes) {
    SCOPED_TRACE(shape);
    const Rebus rebus(shape);
    ASSERT_GT(rebus.letters.size(), 0u);
    ExpectLiteralVerdictsAlong(rebus, SequenceFor(rebus, random), coverage);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(coverage.apart, coverage.candidates / 2);
  EXPECT_GT(coverage.undecided, 100);
  EXPECT_GT(coverage.inexact, coverage.candidates / 4);
  EXPECT_GT(coverage.holding, 50);
  EXPECT_GT(coverage.ulp_close, 50);
  EXPECT_EQ(coverage.without_bounds, 0);
  EXPECT_GT(coverage.exact_values, coverage.candidates / 2);
}

// The pieces one after another (built by appending: GCC 12 warns wrongly about a literal
// followed by strings).
std::string Joined(std::initializer_list<std::string> pieces) {
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  return joined;
}

// A random side of sums, products, quotients and powers, mostly square roots, of numbers,
// decimals, groups and negative bases.
std::string RandomRootSide(std::mt19937& random, const std::string& letters) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> letter_of(0, letters.size() - 1);
  const auto letter = [&] { return std::string(1, letters[letter_of(random)]); };
  const auto number = [&] {
    std::string text;
    for (int d = 1 + pick(random) % 3; d > 0; --d) {
      text +=
          pick(random) < 75 ? letter() : std::string(1, static_cast<char>('0' + pick(random) % 10));
    }
    if (pick(random) < 15)
      text.insert(static_cast<std::size_t>(pick(random)) % text.size(), 1, ',');
    return text;
  };
  const auto base = [&] {
    const int kind = pick(random);
    if (kind < 70) return number();
    if (kind < 80) return Joined({"(", letter(), "-", letter(), ")"});
    if (kind < 90) return Joined({"(", letter(), "/", number(), ")"});
    return Joined({"(", number(), "+", number(), ")"});
  };
  const auto exponent = [&] {
    const int kind = pick(random);
    if (kind < 60) return std::string("(1/2)");
    if (kind < 70) return std::string("0,5");
    if (kind < 80) return letter();
    if (kind < 90) return Joined({"(", letter(), "/2)"});
    return Joined({"(1/", letter(), ")"});
  };
  std::string side;
  for (int t = 1 + pick(random) % 3; t > 0; --t) {
    if (!side.empty()) side += pick(random) < 60 ? '+' : '-';
    for (int f = 1 + pick(random) % 3; f > 0; --f) {
      side += base();
      if (pick(random) < 45) {
        side += '^';
        side += exponent();
      }
      if (f > 1) side += pick(random) < 50 ? '/' : '*';
    }
  }
  return side;
}

TEST(BoundedSidesTest, RandomRebusesWithRootsKeepTheLiteralVerdicts) {
  std::mt19937 random(DifferentialRandomStart());
  const int rebuses = DifferentialIterations(300);
  Coverage coverage;
  for (int i = 0; i < rebuses; ++i) {
    const std::string letters = i % 2 == 0 ? "abc" : "abcdef";
    const Rebus rebus(RandomRootSide(random, letters) + "=" + RandomRootSide(random, letters));
    SCOPED_TRACE(rebus.text);
    ExpectLiteralVerdictsAlong(rebus, WalkLikeSequence(random, rebus.letters.size(), 300),
                               coverage);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(coverage.apart, coverage.candidates / 2);
  EXPECT_GT(coverage.undecided, 0);
  EXPECT_GT(coverage.inexact, coverage.candidates / 4);
  EXPECT_GT(coverage.holding, 0);
}

}  // namespace
}  // namespace tsifroslov
