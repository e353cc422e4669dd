// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/compiled_rebus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "differential_settings.h"
#include "rebus/compiled/fraction_kernel.h"
#include "rebus/compiled/rebus_plan.h"
#include "rebus/digit_walk.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/text_routines.h"
#include "support/rebus_candidates.h"

namespace tsifroslov {
namespace {

using Method = CompiledRebus::Method;

std::string Describe(const CandidateSides& sides) {
  if (sides.failed) return "fails";
  return std::to_string(sides.left) + " (" +
         std::to_string(std::bit_cast<std::uint64_t>(sides.left)) + ") and " +
         std::to_string(sides.right) + " (" +
         std::to_string(std::bit_cast<std::uint64_t>(sides.right)) + ")";
}

// Tallies what the cases covered, so that a generator that stops reaching a kind of case
// shows up as a failure instead of a silent pass.
struct Coverage {
  std::map<Method, int> methods;
  int failing = 0;
  int valued = 0;
  int holding = 0;
  int not_compiled = 0;
};

// Checks the compiled form of `rebus` against the literal path on each assignment, applying
// the assignments one after another through `Assign` so that the kept state is tested too.
void ExpectSameAsLiteral(const Rebus& rebus, const std::vector<std::array<int, 10>>& assignments,
                         Coverage& coverage) {
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  if (!compiled) {
    ++coverage.not_compiled;
    return;
  }
  ++coverage.methods[compiled->LeftMethod()];
  ++coverage.methods[compiled->RightMethod()];
  ASSERT_EQ(compiled->CheckInvariants(), "");
  // The same form giving the exact verdict.
  CompiledRebus exact = *compiled;
  exact.CompareExactly(ExactEquality(rebus.text, rebus.letters));
  for (const std::array<int, 10>& digits : assignments) {
    for (std::size_t j = 0; j < rebus.letters.size(); ++j) {
      compiled->Assign(j, digits[j]);
      exact.Assign(j, digits[j]);
      ASSERT_EQ(compiled->CheckInvariants(), "") << "after letter " << j << " became " << digits[j];
    }
    const std::string candidate = LiteralCandidate(rebus, digits);
    const CandidateSides literal = LiteralSides(candidate, EnsureSharedEvaluator());
    const CandidateSides fast = compiled->Sides();
    ASSERT_TRUE(SameBits(literal, fast))
        << "rebus '" << rebus.text << "', candidate '" << candidate << "': literal "
        << Describe(literal) << ", compiled " << Describe(fast);
    const bool holds = IsEquality(candidate);
    ASSERT_EQ(compiled->Holds(), holds)
        << "rebus '" << rebus.text << "', candidate '" << candidate << "'";
    ASSERT_EQ(exact.Holds(), IsExactEquality(candidate, EnsureSharedEvaluator()))
        << "rebus '" << rebus.text << "', candidate '" << candidate << "', exact verdict";
    ASSERT_EQ(compiled->CandidateText(), candidate);
    if (compiled->NeverHolds()) {
      ASSERT_TRUE(literal.failed) << candidate;
    }
    ++(literal.failed ? coverage.failing : coverage.valued);
    if (holds) ++coverage.holding;
  }
}

std::vector<std::array<int, 10>> EveryAssignment(std::size_t letter_count) {
  std::vector<std::array<int, 10>> all;
  std::size_t total = 1;
  for (std::size_t j = 0; j < letter_count; ++j) total *= 10;
  for (std::size_t index = 0; index < total; ++index) {
    std::array<int, 10> digits{};
    std::size_t rest = index;
    for (std::size_t j = 0; j < letter_count; ++j, rest /= 10)
      digits[j] = static_cast<int>(rest % 10);
    all.push_back(digits);
  }
  return all;
}

std::vector<std::array<int, 10>> RandomAssignments(std::mt19937& random, int count) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::vector<std::array<int, 10>> all(static_cast<std::size_t>(count));
  for (std::array<int, 10>& digits : all) {
    for (int& d : digits) d = digit(random);
  }
  return all;
}

// Shapes where the evaluator's structure is easy to get wrong, tried on every assignment.
TEST(CompiledRebusTest, HandPickedShapesMatchTheLiteralPathOnEveryAssignment) {
  const std::string deep_open(1000, '(');
  const std::string deep_close(1000, ')');
  const std::vector<std::string> shapes = {
      "a1b=c",  // a letter joins its neighbouring digits into one number
      "ab=ba",
      "a+b=c",
      "a-b=-c",
      "-a=b",
      "+a=b",
      "*a=b",
      "/a=b",
      "a*-b=c",
      "2*(-a)=b",
      "a,b=c.d",
      ",a=b",
      "a,=b",
      "a.b.c=1",
      "1,a,b=c",
      "0ab=ab",
      "a=",
      "=a",
      "=",
      "a" /* no "=": compared with itself */,
      "(a)=((b))",
      "()=a",
      "a*()=b",
      "(a=b)",
      "a)+(b=c",
      "((a)=b",
      "a/0=a",
      "a/(b-b)=a",
      "0/a=b",
      "a^b=c",
      "a^b^c=d",
      "a^-b=c",
      "a^(0-b)=c",
      "(0-a)^b=c",
      "(0-a)^(1/b)=c",
      "0^(0-a)=b",
      "a^=b",
      "(a)b=c",
      "a(b)=c",
      "^a=b",
      "a^^b=c",
      "a^(b)(c)=1",
      "10^308+a0^308=b",
      "(10^308+a0^308)=b",
      "a0^308*10=b",
      "9^30a=b",
      "2^102a-2^102b=c",
      "1234567890123456789a=b",
      // 16 to 19 digits: whole numbers that fit 64 bits but not always a double, some above
      // 2^63.
      "123456789012345a=b",
      "12345678901234567a=b",
      "a23456789012345678=b",
      "999999999999999999a=b",
      "92233720368547758a0=b",
      "1844674407370955161a=b",
      "12345678901234567890a=b",
      "a1234567890123456789012345=b",
      std::string("1").append(400, '0') + "a=b",
      "0," + std::string(30, '0') + "ab=c",
      "a," + std::string(25, '1') + "b=a",
      "123456789012345a*1000=b",
      "999999999999999*99a=b",
      "a*b*c+a=c*b",
      "(a+b)*(a-b)=c",
      "a-(b-(c-a))=b",
      deep_open + "a" + deep_close + "=a",
      "(" + deep_open + "a" + deep_close + ")=a",
  };
  Coverage coverage;
  for (const std::string& shape : shapes) {
    SCOPED_TRACE(shape.size() > 60 ? shape.substr(0, 60) + "..." : shape);
    const Rebus rebus(shape);
    if (rebus.letters.empty() || rebus.letters.size() > 3) continue;
    ExpectSameAsLiteral(rebus, EveryAssignment(rebus.letters.size()), coverage);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(coverage.not_compiled, 0);
  EXPECT_GT(coverage.failing, 0);
  EXPECT_GT(coverage.holding, 0);
  for (const Method method :
       {Method::kAlwaysFails, Method::kLinear, Method::kInteger, Method::kExtended}) {
    EXPECT_GT(coverage.methods[method], 0) << static_cast<int>(method);
  }
}

// Random texts built from the characters that matter to the evaluator.
std::string RandomRebus(std::mt19937& random) {
  // "\xd0" and "\xb0" are not UTF-8 alone and make a Cyrillic letter together.
  static const std::vector<std::string> kLetters = {"a", "b", "c",    "d",   "e",
                                                    "f", "ж", "\xd0", "\xb0"};
  static const std::vector<std::string> kSpecial = {"9^30a",
                                                    "2^102a",
                                                    "a0^308",
                                                    "/(a-a)",
                                                    "/0",
                                                    "^(0-a)",
                                                    "(0-a)^",
                                                    "12345678901234567890",
                                                    "a1234567890123456789b",
                                                    "0,000000000000000000001a",
                                                    "((",
                                                    "))",
                                                    ",",
                                                    ".",
                                                    "^"};
  std::uniform_int_distribution<int> length_of(0, 16);
  std::uniform_int_distribution<int> kind_of(0, 99);
  std::string left_and_right[2];
  for (std::string& side : left_and_right) {
    const int length = length_of(random);
    for (int i = 0; i < length; ++i) {
      const int kind = kind_of(random);
      if (kind < 35) {
        side +=
            kLetters[std::uniform_int_distribution<std::size_t>(0, kLetters.size() - 1)(random)];
      } else if (kind < 50) {
        side += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
      } else if (kind < 72) {
        side += "+-*/^"[std::uniform_int_distribution<int>(0, 4)(random)];
      } else if (kind < 86) {
        side += "()"[std::uniform_int_distribution<int>(0, 1)(random)];
      } else if (kind < 92) {
        side += ".,"[std::uniform_int_distribution<int>(0, 1)(random)];
      } else {
        side +=
            kSpecial[std::uniform_int_distribution<std::size_t>(0, kSpecial.size() - 1)(random)];
      }
    }
  }
  // Balanced groups around a side now and then, so that nesting is common.
  if (kind_of(random) < 30) left_and_right[1] = "(" + left_and_right[1] + ")";
  return left_and_right[0] + "=" + left_and_right[1];
}

TEST(CompiledRebusTest, RandomRebusesMatchTheLiteralPathBitForBit) {
  std::mt19937 random(DifferentialRandomStart());
  const int rebuses = DifferentialIterations(3000);
  Coverage coverage;
  int tried = 0;
  for (int i = 0; i < rebuses; ++i) {
    const Rebus rebus(RandomRebus(random));
    if (rebus.letters.empty() || rebus.letters.size() > CompiledRebus::kMaxLetters) continue;
    ++tried;
    SCOPED_TRACE(rebus.text);
    ExpectSameAsLiteral(rebus, RandomAssignments(random, 12), coverage);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(tried, rebuses / 2);
  EXPECT_EQ(coverage.not_compiled, 0);
  EXPECT_GT(coverage.failing, 0);
  EXPECT_GT(coverage.valued, 0);
  EXPECT_GT(coverage.holding, 0);
  for (const Method method :
       {Method::kAlwaysFails, Method::kLinear, Method::kInteger, Method::kExtended}) {
    EXPECT_GT(coverage.methods[method], 0) << static_cast<int>(method);
  }
}

// What the fraction cases covered: rebuses with the pre-check, candidates that hold exactly.
struct FractionCoverage {
  int compared_first = 0;
  int without = 0;
  int candidates = 0;
  int holding = 0;
};

// The exact verdict of the compiled form against the literal path along a sequence of
// candidates, each reached from the one before by assigning only the letters that changed, as
// the walk does: the kept term values must follow.
void ExpectExactVerdictAlong(const Rebus& rebus, const std::vector<std::array<int, 10>>& sequence,
                             FractionCoverage& coverage) {
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled);
  compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
  ++(compiled->ComparesFractionsFirst() ? coverage.compared_first : coverage.without);
  std::array<int, 10> current{};
  for (const std::array<int, 10>& digits : sequence) {
    for (std::size_t j = 0; j < rebus.letters.size(); ++j) {
      if (digits[j] == current[j]) continue;
      compiled->Assign(j, digits[j]);
      current[j] = digits[j];
    }
    const std::string candidate = LiteralCandidate(rebus, digits);
    const bool holds = IsExactEquality(candidate, EnsureSharedEvaluator());
    ASSERT_EQ(compiled->Holds(), holds)
        << "rebus '" << rebus.text << "', candidate '" << candidate << "'";
    // Checked in the builds that check invariants: the kept values follow the candidate.
    ASSERT_EQ(compiled->CheckInvariants(), "") << candidate;
    ++coverage.candidates;
    if (holds && compiled->ComparesFractionsFirst()) ++coverage.holding;
  }
}

// Candidates in the walk's manner: mostly the lowest letters change, now and then higher ones.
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

// Up to four letters every assignment in counter order, else a walk of `changes` random changes.
std::vector<std::array<int, 10>> AssignmentsToTry(const Rebus& rebus, std::mt19937& random,
                                                  int changes) {
  return rebus.letters.size() <= 4 ? EveryAssignment(rebus.letters.size())
                                   : WalkLikeSequence(random, rebus.letters.size(), changes);
}

// Quotients, powers, roots and decimals, where the pre-check decides most candidates and must
// stand aside wherever the verdict does not compare exact rationals.
TEST(CompiledRebusTest, FractionPrecheckKeepsTheExactVerdictOnEveryCandidate) {
  const std::vector<std::string> shapes = {
      "a/b=c/d",
      "a/b+c/d=1",
      "ab/cd=0,5",
      "a,b/c=d.e",  // both decimal marks
      "a.b*c,d=e",
      "a/b=0,c",
      "-a/b=-c/d",
      "a/b/c=d/a",
      "a/(b-c)=d",  // divisors that are 0 for some digits
      "a/(b-b)=a",
      "a/0=a-b",
      "0/a=b-c",
      "a/(b/c)=d",
      "a/(b-c)^d=a",
      "a/(b/c-d)=a",                   // a divisor whose double may be 0 alone: no pre-check
      "a/(1,00000000000000000b-1)=a",  // 10^-18 exactly, 0 as a double
      "(1,00000000000000000a-1)^b=c",
      "a/(b+c/d)=a",
      "(a/b)^c=d/a",
      "a^b=c/d",
      "a^b^c=d",
      "a^(1/b)=c",  // roots, exact only for perfect powers
      "a^(b/c)=d",
      "ab^(1/2)=c",
      "a^(1/3)=b",
      "(a/b)^(1/c)=a/d",
      "a^(1/2)+b^(1/2)=c",
      "a^(1/2)*b=c^(1/2)",             // irrational roots whose doubles agree: 2^(1/2)*2=8^(1/2)
      "(0-a)^(1/b)=c",                 // negative bases
      "(a-b)^2,000000000000000001=c",  // the double of the exponent is whole
      "a^1,0000000000000000b1=a",
      "(0-a)^b=c-d",
      "(a-b)^(c/2)=d",
      "a^(0-b)=1/c",  // negative exponents and zero bases
      "0^(a-b)=c",
      "(a-b)^(c-d)=1",
      "0,a^(0-b)=c",
      "9^ab=c",  // powers beyond 64 bits
      "a^99/b^98=c",
      "ab^cd=ab",
      // Values beyond 64 bits on the way to equal sides.
      "ab*ab*ab*ab*ab*ab*ab*ab*ab*ab/ab=ab*ab*ab*ab*ab*ab*ab*ab*ab",
      "ab^10/ab=ab^9",
      "(ab^9*9+ab^9*9)/2=ab^9*9",
      "a,b^19/a,b^18=a,b",
      "1/ab^10*ab=1/ab^9",
      "1^abc=a/b",  // a unit base under a huge exponent
      "(0-1)^abc=a-b",
      "a,bc^2=d,e",
      "a.b^c.d=e",
      "2^(a-b)=c/4",
      "a/3=b,c",
      "a,000000000000000001b=c",  // 18 and 19 decimals
      "a,0000000000000000001=b",
      "922337203685477580a/b=c",  // mantissas near and beyond 2^63
      "1844674407370955161a/b=c",
      "a/b*c=c*a/b",
      // Roots decided with integers: perfect powers, orders 1 and above, 0 and 1 as bases,
      // rational bases, exponents not in lowest terms, and roots without a rational value,
      // where the doubles decide, alone or under a zero factor, a zero exponent or a divisor.
      // With 0,1 + 0,2 beside them, the exact sum and the doubles' disagree: a zero factor or
      // exponent keeps the side rational, a root as divisor leaves it to the doubles.
      "a^(1/b)*0+0,1+0,2=0,3",
      "0*(a^(1/b)+c)+0,1+0,2=0,3",
      "(a^(1/b))^(c-c)+0,1+0,2=1,3",
      "a/b^(1/2)*0+0,1+0,2=0,3",
      "a^(1/b)/(c-c)*0+0,1+0,2=0,3",
      "0/a^(1/b)+0,1+0,2=0,3",
      "0^(a^(1/2))*0+0,1+0,2=0,3",
      "a^(1/b)+0,1+0,2=a^(1/b)+0,3",
      "a^(1/b)+c=d^(1/e)+f",
      "a^(2/4)=b",
      "a^(b/4)=c",
      "(a/b)^(2/c)=d/a",
      "0,0a^(1/2)=0,b",
      "a^(1/b)*0=c-d",
      "0*a^(1/2)+b=c",
      "(a^(1/2))^(b-c)=1",
      "(a^(1/b))^c=d",
      "a^(1/b)-a^(1/b)=c",
      "(a^(1/2)-b)*0=c",
      "a/b^(1/2)=c",
      "0/a^(1/2)=b-c",
      "a^(1/b)/c^(1/d)=a",
      "a^(1/b)/(c-c)=d^(1/b)",
      "0^(a^(1/2))=b",
      "a^(b^(1/2))=c",
      "2^(a^(1/2))=b^(1/c)",
      "(0-a)^(1/b)=c-d",  // negative bases under odd and even orders
      "(0-a)^(b/3)=c",
      "(a-b)^(c/(d+1))=1",
      "a^(1/2147483648)=1",  // orders beyond 2^31, even of 1
      "1^(1/300000000a)=1",
      "900719913625022a^(1/2)=94906265",  // near 2^53: a perfect square and its neighbours
      "900719925474099a^(1/b)=c",
      "922337203092624900a^(1/2)=3037000499",  // near 2^63
      "922337203685477580a^(1/b)=c",
      "a^(1/b)+c^(1/d)=e^(1/b)",
  };
  FractionCoverage coverage;
  std::mt19937 random(DifferentialRandomStart());
  for (const std::string& shape : shapes) {
    SCOPED_TRACE(shape);
    const Rebus rebus(shape);
    ASSERT_GT(rebus.letters.size(), 0u);
    ExpectExactVerdictAlong(rebus, AssignmentsToTry(rebus, random, 3000), coverage);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(coverage.compared_first, static_cast<int>(shapes.size()) * 3 / 4);
  EXPECT_GT(coverage.without, 0);
  EXPECT_GT(coverage.holding, 100);

  // Many terms, each a program of its own: none is refused for the others' depth.
  std::string many = "(a+b)^c/d";
  for (int t = 0; t < 20; ++t) many += "+(a-b)^2/c";
  const Rebus long_rebus(many + "=d/a");
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(long_rebus.text, long_rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled);
  compiled->CompareExactly(ExactEquality(long_rebus.text, long_rebus.letters));
  EXPECT_TRUE(compiled->ComparesFractionsFirst());
  ExpectExactVerdictAlong(long_rebus, WalkLikeSequence(random, long_rebus.letters.size(), 500),
                          coverage);
}

// Products whose factors are numbers and groups that are signed sums of whole numbers, beside a
// root that keeps them from the unchecked comparison: the group's sign and zero, nested groups,
// groups as divisors, and sides of many terms whose kept sums follow the walk's changes, with
// partial sums beyond 64 bits where the order of the terms counts.
TEST(CompiledRebusTest, ProductsOfGroupsAndKeptSumsKeepTheExactVerdict) {
  const std::vector<std::string> shapes = {
      "(a-bc)*d+e^(1/b)=ad/c-e",
      "(ab-cd)*e-f^(1/c)=(f-a)*bc",
      "-(a-b)*c=d^(1/a)-(c-d)/e",
      "(a-(b-c))*d/(e-a)=b^(1/e)",
      "(a-b)/(c-d)*(e-f)=g^(1/c)",
      "a/(b-c)/(d-e)=f^(1/2)-(a-b+c-d)",
      "(a-b)*(c-d)*(e-f)*(g-a)=b^(1/d)",
      "(-a-b)*c=(d-e)/(0-f)+b^(1/c)",
      "(a-a)*b/(c-c)=d^(1/e)-d^(1/e)",
      "(123456789a-b)*(987654321c-d)*(1000000e-f)=a^(1/2)",  // a product beyond 64 bits
      "ab*c+d/e-f*gh+a/bc-d^(1/e)=ba*c-ef/gh+d",             // terms on every letter
      "a+b+c+d+e+f+g+h+i/j+a^(1/b)=j*i-h*g",
      "ab*cd*ef*gh*ij-ab*cd*ef*gh*ij+a^(1/b)=c",  // partial sums beyond 64 bits
      "abcdefghi*jihgfedcba-jihgfedcba*abcdefghi+b^(1/2)=a",
      "(ab-cd)*(ef-gh)*ij-(ij-gh)*(ef-cd)*ab+c^(1/d)=e-f",
      "JB*AAG-(GF-AIH)*FJA-D^(1/B)=A/E+AH*GBH",
      "(FH-DBA)*C+DEF^(1/E)=FB/HCB-G*C",
      "IE*JHF+JDF/FFJ-FFE=CB^(1/D)-E/HC",
      "G^(1/D)-D*CGF+D=(BG-HEG)/DGG",
      "F*HD-F/A-F=ED^(1/A)-H*AB+EG^(1/F)",
  };
  FractionCoverage coverage;
  std::mt19937 random(DifferentialRandomStart());
  for (const std::string& shape : shapes) {
    SCOPED_TRACE(shape);
    const Rebus rebus(shape);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled);
    compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
    EXPECT_TRUE(compiled->ComparesFractionsFirst() && !compiled->ComparesFractionsUnchecked());
    ExpectExactVerdictAlong(rebus, AssignmentsToTry(rebus, random, 4000), coverage);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(coverage.holding, 10);
}

// A random side of quotients, products and powers of numbers, groups, roots and negative bases.
std::string RandomFractionSide(std::mt19937& random, const std::string& letters) {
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
      text.insert(static_cast<std::size_t>(pick(random)) % (text.size() + 1),
                  pick(random) < 50 ? "," : ".");
    return text;
  };
  const auto base = [&] {
    const int kind = pick(random);
    if (kind < 70) return number();
    if (kind < 80) return "(0-" + letter() + ")";
    if (kind < 90) return "(" + letter() + "-" + letter() + ")";
    return "(" + letter() + "/" + number() + ")";
  };
  const auto exponent = [&] {
    const int kind = pick(random);
    if (kind < 40) return letter();
    if (kind < 55) return std::string(1, static_cast<char>('0' + pick(random) % 4));
    if (kind < 70) return "(1/" + letter() + ")";
    if (kind < 78) return "(" + letter() + "/2)";
    if (kind < 86) return "(0-" + letter() + ")";
    if (kind < 93) return "(" + letter() + "-" + letter() + ")";
    return "99" + letter();
  };
  std::string side;
  for (int t = 1 + pick(random) % 3; t > 0; --t) {
    if (!side.empty()) side += pick(random) < 60 ? '+' : '-';
    for (int f = 1 + pick(random) % 3; f > 0; --f) {
      side += base();
      if (pick(random) < 30) {
        side += '^';
        side += exponent();
      }
      if (f > 1) side += pick(random) < 65 ? '/' : '*';
    }
  }
  return side;
}

TEST(CompiledRebusTest, RandomFractionRebusesKeepTheExactVerdict) {
  std::mt19937 random(DifferentialRandomStart());
  const int rebuses = DifferentialIterations(400);
  FractionCoverage coverage;
  for (int i = 0; i < rebuses; ++i) {
    const std::string letters = i % 2 == 0 ? "abcd" : "abcdefg";
    const Rebus rebus(RandomFractionSide(random, letters) + "=" +
                      RandomFractionSide(random, letters));
    SCOPED_TRACE(rebus.text);
    ExpectExactVerdictAlong(rebus, WalkLikeSequence(random, rebus.letters.size(), 400), coverage);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(coverage.compared_first, rebuses / 2);
  EXPECT_GT(coverage.without, 0);
  EXPECT_GT(coverage.holding, 0);
}

// Quotients and whole powers of numbers, and groups that are signed sums of whole numbers, whose
// every value the digits bound are compared with no check on any operation: the kernel must take
// the shapes it is built for, stand aside where a value might not fit or a piece is not its own,
// and give the exact verdict on every candidate, in 64 bits and in 128, with zero divisors (groups
// that are 0 or -0 among them), negative divisors, 0^0, decimals and signs.
TEST(CompiledRebusTest, UncheckedFractionsKeepTheExactVerdict) {
  struct Case {
    std::string text;
    bool unchecked;  // whether the kernel takes it
    bool wide;       // whether its sums need 128 bits
  };
  const std::vector<Case> cases = {
      {"a/b+c^d=e/f+g^h", true, false},
      {"a/bc+d/ef+g/hi=1", true, false},
      {"north/south=east/west", true, false},
      {"ab^c+d^e=fgh", true, false},
      {"a^b/c-d=e^f/g+h", true, false},
      {"a/b=c", true, false},      // zero divisors leave the dividend
      {"a^b/c^d=e", true, false},  // 0^0 is 1, 0^d a zero divisor
      {"a/b^c=d-e", true, false},
      {"a=b/c+d^e", true, false},    // letter 0 only in a linear side
      {"a/b+a^c=a*d", true, false},  // letter 0 in every term
      {"ab/cd=0,5", true, false},    // a rest without letters
      {"a,b/c=d,e", true, false},
      {"a/b,c=d.e*f", true, false},
      {"-a/b=c-d^e", true, false},
      {"a*b/c*d/e=f", true, false},
      {"a5^b/3c=d0", true, false},
      {"ab^9/cd^9=ef^9/gh^9", true, true},
      {"abcdefghi/ihgfedcba+abcdefghi/bcdefghia=c/d", true, true},
      // Groups: as divisors that are 0 or negative, as dividends, as the first factor, under a
      // minus sign, nested, with written digits and a comma that ends a whole number.
      {"a/(b-c)=d", true, false},
      {"(a+b)/c=d", true, false},
      {"(a-b)/(c-d)=(e-f)/(g-h)", true, false},
      {"a/(b-c)+d=e/(f-g)+h", true, false},
      {"-(a-b)/(c-d)=e-f", true, false},
      {"a*(b-c)/(d-a)-(c-d)=e/(b-e)", true, false},
      {"(a-(b-c))/(d+e-9)=f-(g-h)", true, false},
      {"(a,-b)/(c-d,)=(b-a)*(d-c)", true, false},
      {"(a-b)=c/(d-d)", true, false},                          // a divisor that is always 0
      {"ab/(c-d)+ef/(a-b)+cd/(e-f)+d/(f-c)=ba", true, false},  // terms that share letters
      {"a1234567890/(b12345678-c)=d1234567890/(e1234567-a)", true, true},
      {"a^(1/2)=b", false, false},    // groups of other kinds: a quotient, a product, a power,
      {"(a*b-c)/d=e", false, false},  // an exponent, a decimal, a group beyond 15 digits
      {"(a-b)^c=d", false, false},
      {"a^(b-c)=d", false, false},
      {"(a,5-b)/c=d", false, false},
      {"a/(b1234567890123456-c)=d", false, false},
      {"abc^d=e", false, false},  // 999^9 needs more than 64 bits
      {"a^bc=d", false, false},
      {"a^b,c=d", false, false},  // a decimal exponent
      {"a/b+c/d=e/f+g/h+i/j+ab^cd", false, false},
  };
  FractionCoverage coverage;
  std::mt19937 random(DifferentialRandomStart());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Rebus rebus(c.text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled);
    compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
    EXPECT_EQ(compiled->ComparesFractionsUnchecked(), c.unchecked);
    if (c.unchecked) {
      const std::optional<compiled::RebusPlan> plan =
          compiled::PlanRebus(rebus.text, rebus.letters, EnsureSharedEvaluator());
      ASSERT_TRUE(plan);
      const std::optional<compiled::FractionKernel> kernel =
          compiled::FractionKernel::Compile(*plan);
      ASSERT_TRUE(kernel);
      EXPECT_EQ(kernel->SumsAreWide(), c.wide);
    }
    ExpectExactVerdictAlong(rebus, AssignmentsToTry(rebus, random, 4000), coverage);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(coverage.holding, 50);
}

// A random side of products and quotients of numbers (letters, written digits, decimals), of
// whole powers of such numbers and of groups that are signed sums of whole numbers, the pieces the
// unchecked comparison takes.
std::string RandomKernelSide(std::mt19937& random, const std::string& letters) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> letter_of(0, letters.size() - 1);
  const auto number = [&](int most_digits, bool decimal) {
    std::string text;
    for (int d = 1 + pick(random) % most_digits; d > 0; --d) {
      text += pick(random) < 80 ? std::string(1, letters[letter_of(random)])
                                : std::string(1, static_cast<char>('0' + pick(random) % 10));
    }
    if (decimal && pick(random) < 15)
      text.insert(static_cast<std::size_t>(pick(random)) % (text.size() + 1), ",");
    return text;
  };
  std::string side;
  for (int t = 1 + pick(random) % 3; t > 0; --t) {
    if (!side.empty()) side += pick(random) < 60 ? '+' : '-';
    if (side.empty() && pick(random) < 10) side += '-';
    for (int f = 1 + pick(random) % 3; f > 0; --f) {
      const int kind = pick(random);
      if (kind < 30) {
        side += number(2, false) + "^" + number(1, false);
      } else if (kind < 50) {
        side += '(';
        for (int m = 1 + pick(random) % 3; m > 0; --m) {
          if (pick(random) < 70) side += pick(random) < 60 ? '-' : '+';
          side += number(2, false);
        }
        side += ')';
      } else {
        side += number(3, true);
      }
      if (f > 1) side += pick(random) < 65 ? '/' : '*';
    }
  }
  return side;
}

TEST(CompiledRebusTest, RandomUncheckedFractionRebusesKeepTheExactVerdict) {
  std::mt19937 random(DifferentialRandomStart());
  const int rebuses = DifferentialIterations(400);
  FractionCoverage coverage;
  int unchecked = 0;
  for (int i = 0; i < rebuses; ++i) {
    const std::string letters = i % 2 == 0 ? "abcd" : "abcdefg";
    const Rebus rebus(RandomKernelSide(random, letters) + "=" + RandomKernelSide(random, letters));
    SCOPED_TRACE(rebus.text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled);
    compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
    if (compiled->ComparesFractionsUnchecked()) ++unchecked;
    ExpectExactVerdictAlong(rebus, WalkLikeSequence(random, rebus.letters.size(), 400), coverage);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(unchecked, rebuses / 2);
  EXPECT_GT(coverage.holding, 0);
}

// The walk skips the low letters' candidates when the check says none can hold: it must never
// say so for a block that has one, whichever letters are free and whatever digits (repeated or
// not) the others hold.
TEST(CompiledRebusTest, LowLetterCheckNeverRulesOutAHoldingCandidate) {
  const std::vector<std::string> rebuses = {
      "send+more=money", "ab+ba=cc", "a-b=c-d", "abc=cba", "a*b=c", "(a+b)-(c+d)=e", "ab*ab=cdb",
      "ba*ca=da", "ab*c+d=ecb", "a*b-c=d*e", "a,b+c=d", "1ab*2=b2a", "a/b=c", "=a", "a^b=c",
      // Products with several factors, signs, written digits and a letter twice in a number.
      "a*b*c*d=e", "-a*b*c=d-e*e", "ab*c*d=e0", "aa*b=cbc", "a*-b*c=-d*e", "c*b*a+d=e"};
  Coverage coverage;
  for (const std::string& text : rebuses) {
    SCOPED_TRACE(text);
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled);
    const std::size_t n = rebus.letters.size();
    std::mt19937 random(DifferentialRandomStart());
    for (std::size_t free = 1; free <= std::min<std::size_t>(3, n); ++free) {
      for (const std::array<int, 10>& fixed : RandomAssignments(random, 300)) {
        for (std::size_t j = free; j < n; ++j) compiled->Assign(j, fixed[j]);
        ASSERT_EQ(compiled->CheckInvariants(), "");
        bool any_holds = false;
        // The walk's block: the low letters on distinct digits that the others do not hold.
        unsigned held = 0;
        for (std::size_t j = free; j < n; ++j) held |= 1u << fixed[j];
        for (const std::array<int, 10>& digits : EveryAssignment(free)) {
          unsigned taken = held;
          bool in_block = true;
          for (std::size_t j = 0; j < free; ++j) {
            in_block = in_block && !(taken & (1u << digits[j]));
            taken |= 1u << digits[j];
          }
          if (!in_block) continue;
          for (std::size_t j = 0; j < free; ++j) compiled->Assign(j, digits[j]);
          ASSERT_EQ(compiled->CheckInvariants(), "");
          any_holds = any_holds || compiled->Holds();
        }
        const bool may_hold = compiled->MayHoldWithLowLetters(free);
        if (any_holds) {
          ASSERT_TRUE(may_hold) << free << " free letters";
          ++coverage.holding;
        } else if (!may_hold) {
          ++coverage.failing;  // ruled out, rightly
        }
      }
    }
  }
  // The check must also rule something out, or the walk gains nothing from it.
  EXPECT_GT(coverage.holding, 0);
  EXPECT_GT(coverage.failing, 0);
}

// The enclosures' block check costs more than the candidates it saves where it seldom rules a
// block out: after its trial it is no longer asked there, and keeps being asked where it rules
// out many. The walk's solutions stay the same either way (the differential tests).
TEST(CompiledRebusTest, EnclosuresAreAskedOnlyWhereTheyRuleOutBlocks) {
  struct Answers {
    CompiledRebus& rebus;
    std::vector<bool> of_three;  // each answer about a block of three letters, in turn
    void Assign(int position, int digit) {
      rebus.Assign(static_cast<std::size_t>(position), digit);
    }
    void Candidate() {}
    bool Progress(std::int64_t) { return true; }
    bool MayHold(int low) {
      const bool may_hold = rebus.MayHoldWithLowLetters(static_cast<std::size_t>(low));
      if (low == 3) of_three.push_back(may_hold);
      return may_hold;
    }
  };
  const auto ruled_out_after = [](const std::string& text, std::size_t asked) {
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    EXPECT_TRUE(compiled) << text;
    if (!compiled) return std::ptrdiff_t{0};
    compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
    EXPECT_FALSE(compiled->ComparesFractionsUnchecked()) << text;
    Answers answers{*compiled, {}};
    DigitWalk<Answers>(static_cast<int>(rebus.letters.size()), answers).Run();
    EXPECT_GT(answers.of_three.size(), 4 * asked) << text;
    return std::count(answers.of_three.begin() + static_cast<std::ptrdiff_t>(asked),
                      answers.of_three.end(), false);
  };
  // The enclosures of `(a-b)/(c-d)=(e-f)/(g-h)` rule out 142 of its 30,240 blocks of three letters
  // when always asked: with letter a in a second term no window checks the blocks first, and with a
  // decimal in a group the sides are not compared unchecked (where they are, the enclosures are
  // never asked). The second rules out most of its blocks.
  EXPECT_EQ(ruled_out_after("(a-b)/(c-d)=(e-f)/(g-h,0)+0*a", 1024), 0);
  EXPECT_GT(ruled_out_after("a/(b-c)+d=e/(f-g,0)+h", 1024), 10000);
}

}  // namespace
}  // namespace tsifroslov
