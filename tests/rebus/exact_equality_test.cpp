// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/exact/exact_equality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "differential_settings.h"
#include "rebus/compiled/compiled_rebus.h"
#include "rebus/run_control.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "support/exact_reference.h"
#include "support/rebus_candidates.h"
#include "support/recording_output.h"

namespace tsifroslov {
namespace {

using Solve = RunOutcome (*)(const std::string&, bool, TEvaluator&, SolverOutput&,
                             const RunControl&);

std::vector<std::string> Lines(Solve solve, const std::string& text, bool lead_nil,
                               Equality equality) {
  RecordingOutput output;
  RunControl control;
  control.equality = equality;
  solve(text, lead_nil, EnsureSharedEvaluator(), output, control);
  return output.Results();
}

std::vector<std::string> ExactLines(const std::string& text, bool lead_nil = true) {
  return Lines(SolveRebus, text, lead_nil, Equality::kExact);
}
std::vector<std::string> DoubleLines(const std::string& text, bool lead_nil = true) {
  return Lines(SolveRebus, text, lead_nil, Equality::kDouble);
}

// The lines of a run by the plain counter walk, judged by the reference.
std::vector<std::string> ReferenceLines(const std::string& prepared, bool lead_nil) {
  const Rebus rebus(prepared);
  const std::size_t n = rebus.letters.size();
  std::int64_t end = 1;
  for (std::size_t i = 0; i < n; ++i) end *= 10;
  std::vector<std::string> lines;
  for (std::int64_t counter = 0; counter < end; ++counter) {
    std::array<int, 10> digits{};
    bool distinct = true;
    for (std::size_t i = 0; i < n; ++i) {
      std::int64_t place = 1;
      for (std::size_t k = 0; k < i; ++k) place *= 10;
      digits[i] = static_cast<int>(counter / place % 10);
      for (std::size_t k = 0; k < i; ++k) distinct = distinct && digits[k] != digits[i];
    }
    if (!distinct) continue;
    const std::string candidate = LiteralCandidate(rebus, digits);
    if (reference::Holds(candidate) && (!lead_nil || NoLeadingZeros(candidate))) {
      lines.push_back(candidate);
    }
  }
  return lines;
}

TEST(ExactEqualityTest, SidesAreComparedAsNumbers) {
  struct Case {
    const char* text;
    bool holds;
  };
  const std::vector<Case> cases = {
      // Equal as numbers, not as rounded doubles.
      {"0,1+0,2=0,3", true},
      {"1/49*49=1", true},
      {"1/3+1/3+1/3=1", true},
      {"(2/3)^2=4/9", true},
      {"1,1^3=1,331", true},
      // Equal as rounded doubles, not as numbers.
      {"1/3=0,3333333333333333", false},
      {",1^400=,2^400", false},
      {"10000000000000001=10000000000000000", false},
      // Rational powers and roots.
      {"8^(1/3)=2", true},
      {"512^(1/3)=8", true},
      {"4^0,5=2", true},
      {"(1/4)^(0-1/2)=2", true},
      {"2^(0-2)=0,25", true},
      {"(4/9)^(3/2)=8/27", true},
      {"2^1000=2^999*2", true},
      // The evaluator's rules: a zero divisor leaves the dividend, 0^0 is 1, a zero factor
      // makes its product 0 whatever the other factor is.
      {"12/0=12", true},
      {"0/0=0", true},
      {"0^0=1", true},
      {"0*2^(1/2)=0", true},
      {"0/3^(1/2)=0", true},
      {"/5=0", true},
      // Failing sides never hold.
      {"(0-8)^(1/3)=0-2", false},
      {"0^(0-1)=1", false},
      {"1+X=1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsExactEquality(c.text, EnsureSharedEvaluator()), c.holds) << c.text;
    EXPECT_EQ(reference::Holds(c.text), c.holds) << c.text;
  }
}

TEST(ExactEqualityTest, WhereRationalsCannotDecideTheDoublesDo) {
  // A product whose exact denominator outgrows the size bound while its double underflows to 0.
  std::string tiny_product = ",1^300";
  for (int i = 0; i < 300; ++i) tiny_product += "*,1^300";
  std::vector<std::string> texts = {
      // Roots that are not rational.
      "2^(1/2)*2^(1/2)=2",
      "3^(1/2)=1,7320508075688772",
      "2^(1/3)=1,2599210498948732",
      "0*1+2^(1/2)=1,4142135623730951",
      // Beyond the size bound of exact values.
      "1,0000001^100000=1,0000001^100000",
      "3^40000=3^40000",
      // A divisor, or a zero base's exponent, that is 0 exactly but not as a double.
      "1/(0,1+0,2-0,3)=1",
      "2/(0,1+0,2-0,3)=2/(0,1+0,2-0,3)",
      "0^(0,1+0,2-0,3)=1",
  };
  texts.push_back(tiny_product + "=0");
  texts.push_back(tiny_product + "=,1");
  int doubles_equal = 0;
  for (const std::string& text : texts) {
    const bool doubles = IsEquality(text);
    doubles_equal += doubles ? 1 : 0;
    EXPECT_EQ(IsExactEquality(text, EnsureSharedEvaluator()), doubles) << text;
    EXPECT_EQ(reference::Holds(text), doubles) << text;
  }
  // Both verdicts of the doubles occur.
  EXPECT_GT(doubles_equal, 0);
  EXPECT_LT(doubles_equal, static_cast<int>(texts.size()));
}

// Random rebuses that stay mostly readable: numbers of letters, digits and decimal marks, the
// five signs, brackets, powers with whole and fractional exponents, divisions by zero.
class RebusGenerator {
 public:
  explicit RebusGenerator(unsigned start) : random_(start) {}

  std::string Next() {
    if (Chance(5)) return Noise() + "=" + Noise();
    if (Chance(50)) return Sum(0) + "=" + Sum(0);
    // Sides equal as numbers whose doubles may differ (the same terms in another order), or
    // whose doubles may agree although the numbers do not (a tiny term added).
    std::vector<std::string> terms = Terms(0);
    std::string left;
    for (const std::string& term : terms) left += term;
    if (Chance(30)) return left + "=" + left + "+,0000000000000000" + Number();
    std::shuffle(terms.begin(), terms.end(), random_);
    std::string right;
    for (const std::string& term : terms) right += term;
    return left + "=" + right;
  }

 private:
  bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  std::string Noise() {
    const std::string alphabet = "abc0123+-*/^().,";
    std::string text;
    for (int k = Pick(7); k > 0; --k) text += alphabet[static_cast<std::size_t>(Pick(16))];
    return text;
  }

  std::string Number() {
    const std::string characters = "abcabcabc0123456789";
    std::string number;
    for (int k = 1 + Pick(2); k > 0; --k) {
      number += characters[static_cast<std::size_t>(Pick(static_cast<int>(characters.size())))];
    }
    if (Chance(35)) {
      const auto at = static_cast<std::size_t>(Pick(static_cast<int>(number.size()) + 1));
      number.insert(at, 1, Chance(70) ? ',' : '.');
    }
    return number;
  }

  std::string Exponent() {
    static const std::vector<std::string> fixed = {"(1/2)", "(1/3)", "(2/3)", "(0-1)", ",5",
                                                   "(a/b)", "(0-a)", "(1/a)", "(b/2)", "2"};
    if (Chance(50)) return fixed[static_cast<std::size_t>(Pick(static_cast<int>(fixed.size())))];
    return Primary(2);
  }

  std::string Primary(int depth) {
    if (depth < 2 && Chance(25)) return "(" + Sum(depth + 1) + ")";
    return Number();
  }

  std::string Factor(int depth) {
    std::string factor = Primary(depth);
    if (Chance(25)) factor += "^" + Exponent();
    return factor;
  }

  std::string Term(int depth) {
    std::string term = Factor(depth);
    for (int k = Pick(2); k > 0; --k) {
      term += Chance(40) ? "*" : "/";
      term += Chance(10) ? std::string("0") : Factor(depth);
    }
    return term;
  }

  // Each term with its sign in front.
  std::vector<std::string> Terms(int depth) {
    std::vector<std::string> terms;
    for (int k = 1 + Pick(3); k > 0; --k) terms.push_back((Chance(70) ? "+" : "-") + Term(depth));
    return terms;
  }

  std::string Sum(int depth) {
    std::string sum;
    for (const std::string& term : Terms(depth)) sum += term;
    // Mostly without the sign in front of the first term.
    if (sum.front() == '+' || Chance(70)) sum.erase(0, 1);
    return sum;
  }

  std::mt19937 random_;
};

TEST(ExactEqualityTest, EveryCandidateOfRandomRebusesMatchesTheReference) {
  RebusGenerator generator(DifferentialRandomStart());
  const int rebuses = DifferentialIterations(150);
  int exact_only = 0;    // hold as numbers, not as doubles
  int doubles_only = 0;  // hold as doubles, not as numbers
  int holding = 0;
  for (int r = 0; r < rebuses; ++r) {
    const Rebus rebus(generator.Next());
    const std::size_t n = rebus.letters.size();
    if (n == 0 || n > 3) continue;
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    if (compiled) compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
    int combinations = 1;
    for (std::size_t i = 0; i < n; ++i) combinations *= 10;
    for (int combination = 0; combination < combinations; ++combination) {
      std::array<int, 10> digits{};
      for (std::size_t i = 0, rest = static_cast<std::size_t>(combination); i < n;
           ++i, rest /= 10) {
        digits[i] = static_cast<int>(rest % 10);
        if (compiled) compiled->Assign(i, digits[i]);
      }
      const std::string candidate = LiteralCandidate(rebus, digits);
      const bool expected = reference::Holds(candidate);
      ASSERT_EQ(IsExactEquality(candidate, EnsureSharedEvaluator()), expected) << candidate;
      if (compiled) {
        ASSERT_EQ(compiled->Holds(), expected) << candidate << " of " << rebus.text;
      }
      const bool doubles = IsEquality(candidate);
      holding += expected ? 1 : 0;
      exact_only += expected && !doubles ? 1 : 0;
      doubles_only += doubles && !expected ? 1 : 0;
    }
  }
  // The generator reaches both kinds of disagreement with the doubles.
  EXPECT_GT(holding, 0);
  EXPECT_GT(exact_only, 0);
  EXPECT_GT(doubles_only, 0);
}

TEST(ExactEqualityTest, WholeRunsListWhatTheReferenceLists) {
  RebusGenerator generator(DifferentialRandomStart() + 1);
  const int rebuses = DifferentialIterations(60);
  for (int r = 0; r < rebuses; ++r) {
    const std::string text = generator.Next();
    const Rebus rebus(text);
    if (rebus.letters.empty() || rebus.letters.size() > 3 || EqualsCountWrong(text)) continue;
    for (const bool lead_nil : {true, false}) {
      const std::vector<std::string> expected = ReferenceLines(text, lead_nil);
      ASSERT_EQ(ExactLines(text, lead_nil), expected) << text;
      ASSERT_EQ(Lines(SolveRebusLiteral, text, lead_nil, Equality::kExact), expected) << text;
    }
  }
}

// The rebus's solutions by whole-number arithmetic in the solver's order (by the digit of i,
// then h, and so on to a), leading zeros refused: a/bc + d/ef + g/hi = 1 exactly when
// a*ef*hi + d*bc*hi + g*bc*ef = bc*ef*hi.
std::vector<std::string> ThreeFractionsSolutions() {
  std::vector<std::string> lines;
  std::array<int, 9> d{};  // a b c d e f g h i
  std::array<bool, 10> used{};
  std::function<void(int)> assign = [&](int letter) {
    if (letter < 0) {
      const int bc = 10 * d[1] + d[2];
      const int ef = 10 * d[4] + d[5];
      const int hi = 10 * d[7] + d[8];
      if (d[1] == 0 || d[4] == 0 || d[7] == 0) return;
      if (d[0] * ef * hi + d[3] * bc * hi + d[6] * bc * ef != bc * ef * hi) return;
      std::string line;
      for (const int k : {0, -1, 1, 2, -2, 3, -1, 4, 5, -2, 6, -1, 7, 8}) {
        line += k == -1   ? '/'
                : k == -2 ? '+'
                          : static_cast<char>('0' + d[static_cast<std::size_t>(k)]);
      }
      lines.push_back(line + "=1");
      return;
    }
    for (int digit = 0; digit <= 9; ++digit) {
      if (used[static_cast<std::size_t>(digit)]) continue;
      used[static_cast<std::size_t>(digit)] = true;
      d[static_cast<std::size_t>(letter)] = digit;
      assign(letter - 1);
      used[static_cast<std::size_t>(digit)] = false;
    }
  };
  assign(8);
  return lines;
}

TEST(ExactEqualityTest, ThreeFractionsThatMakeOneAreAllListed) {
  const std::vector<std::string> lines = ExactLines("a/bc+d/ef+g/hi=1");
  ASSERT_EQ(lines.size(), 168u);
  EXPECT_EQ(lines, ThreeFractionsSolutions());
  const std::vector<std::string> first = {"9/46+7/23+5/10=1", "7/46+8/23+5/10=1",
                                          "7/28+9/36+5/10=1", "8/23+7/46+5/10=1"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), first);
  // The doubles lose four of them, where the rounded quotients sum to one unit off 1.
  const std::vector<std::string> doubles = DoubleLines("a/bc+d/ef+g/hi=1");
  EXPECT_EQ(doubles.size(), 164u);
  for (const std::string& line : doubles)
    EXPECT_TRUE(IsExactEquality(line, EnsureSharedEvaluator())) << line;
}

TEST(ExactEqualityTest, SidesThatOnlyRoundToEqualListNothing) {
  for (const char* text : {"a/b=,3333333333333333", ",a^999=,b^999"}) {
    EXPECT_FALSE(DoubleLines(text).empty()) << text;
    EXPECT_TRUE(ExactLines(text).empty()) << text;
  }
}

TEST(ExactEqualityTest, RationalRootsAreFound) {
  EXPECT_EQ(ExactLines("abc^(1/3)=d"), std::vector<std::string>{"512^(1/3)=8"});
  EXPECT_TRUE(DoubleLines("abc^(1/3)=d").empty());
  const std::vector<std::string> powers = ExactLines("a^(b/c)=d");
  EXPECT_NE(std::find(powers.begin(), powers.end(), "8^(2/3)=4"), powers.end());
}

TEST(ExactEqualityTest, IrrationalSidesKeepTheDoublesLines) {
  for (const char* text : {"a^(1/2)*b^(1/2)=c", "a^(1/3)+b=c,d"}) {
    EXPECT_EQ(ExactLines(text), DoubleLines(text)) << text;
  }
}

}  // namespace
}  // namespace tsifroslov
