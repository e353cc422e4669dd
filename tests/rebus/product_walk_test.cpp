// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-number rebuses with products in whole walks: the kept products must judge every candidate
// as the literal path does, in the order and with the few changed letters of the walk, and
// passing over the blocks that their bounds rule out must leave exactly the solutions of the
// walk that tries every candidate, under either verdict.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "differential_settings.h"
#include "rebus/compiled/compiled_rebus.h"
#include "rebus/digit_walk.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "rebus/walk_block.h"
#include "support/rebus_candidates.h"

namespace tsifroslov {
namespace {

using Method = CompiledRebus::Method;

bool LiteralHolds(const std::string& candidate, bool exact) {
  return exact ? IsExactEquality(candidate, EnsureSharedEvaluator()) : IsEquality(candidate);
}

// A walk's visitor that keeps the counters of the candidates that hold. With `skips` it passes
// over the blocks that the compiled rebus rules out, and checks every kSample-th of them
// candidate by candidate with the literal path; with `literal` it checks every candidate tried.
struct JudgedWalk {
  JudgedWalk(const Rebus& walked, CompiledRebus& judged, bool exactly, bool skipping,
             bool every_literal)
      : rebus(walked), compiled(judged), exact(exactly), skips(skipping), literal(every_literal) {}

  const Rebus& rebus;
  CompiledRebus& compiled;
  bool exact = false;
  bool skips = false;
  bool literal = false;
  static constexpr int kSample = 53;
  std::vector<std::int64_t> holding;
  std::int64_t tried = 0;
  int blocks = 0;
  int ruled_out = 0;
  int asked = 0;  // every block, of any size
  int ruled_out_any = 0;
  int sampled = 0;

  void Assign(int position, int digit) {
    compiled.Assign(static_cast<std::size_t>(position), digit);
  }
  void Candidate() {
    if (::testing::Test::HasFailure()) return;
    const bool holds = compiled.Holds();
    if (holds) holding.push_back(compiled.Counter());
    if (literal || holds) {
      const std::string candidate = compiled.CandidateText();
      ASSERT_EQ(holds, LiteralHolds(candidate, exact)) << "'" << candidate << "'";
    }
    // In full, every candidate of the small walks; a sample of the others.
    if (literal || ++tried % kSample == 0) {
      ASSERT_EQ(compiled.CheckInvariants(), "") << compiled.CandidateText();
    }
  }
  bool Progress(std::int64_t) { return true; }
  bool MayHold(int low) {
    if (!skips) return true;
    // The whole blocks and those of one letter more, which only the bounds rule out where no
    // number ends in a low letter.
    const bool whole = low >= static_cast<int>(kWalkBlockLetters);
    blocks += whole;
    ++asked;
    if (compiled.MayHoldWithLowLetters(static_cast<std::size_t>(low))) return true;
    ruled_out += whole;
    if (ruled_out_any++ % kSample == 0) ExpectNoSolutionInBlock(static_cast<std::size_t>(low));
    return false;
  }

  void ExpectNoSolutionInBlock(std::size_t low) {
    ++sampled;
    EXPECT_EQ(LiteralSolutionInBlock(rebus, compiled.Counter(), low, exact), "")
        << "holds in a block ruled out";
  }
};

struct WalkTally {
  int blocks = 0;
  int ruled_out = 0;
  int asked = 0;
  int ruled_out_any = 0;
  int sampled = 0;
  int holding = 0;
};

// Walks the rebus twice, trying every candidate and passing over the blocks ruled out, and
// expects the same solutions; `literal` checks every candidate of the first walk.
void ExpectSameSolutions(const std::string& text, bool exact, bool literal, WalkTally& tally) {
  SCOPED_TRACE(text + (exact ? ", exact verdict" : ", doubles' verdict"));
  const Rebus rebus(text);
  std::optional<CompiledRebus> every =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(every);
  // Only whole-number sides with products: both exact integers, one of them not a plain sum.
  ASSERT_NE(every->LeftMethod(), Method::kExtended);
  ASSERT_NE(every->RightMethod(), Method::kExtended);
  ASSERT_TRUE(every->LeftMethod() == Method::kInteger || every->RightMethod() == Method::kInteger);
  if (exact) every->CompareExactly(ExactEquality(rebus.text, rebus.letters));
  CompiledRebus checked = *every;
  JudgedWalk all(rebus, *every, exact, false, literal);
  JudgedWalk passing(rebus, checked, exact, true, false);
  const int letters = static_cast<int>(rebus.letters.size());
  DigitWalk<JudgedWalk>(letters, all).Run();
  DigitWalk<JudgedWalk>(letters, passing).Run();
  EXPECT_EQ(passing.holding, all.holding);
  tally.blocks += passing.blocks;
  tally.ruled_out += passing.ruled_out;
  tally.asked += passing.asked;
  tally.ruled_out_any += passing.ruled_out_any;
  tally.sampled += passing.sampled;
  tally.holding += static_cast<int>(all.holding.size());
}

// Several factors, groups, signs, written digits and zeros, numbers that repeat a letter, products
// on both sides; every candidate of both walks is checked with the literal path.
TEST(ProductWalkTest, SmallRebusesJudgeEveryCandidateAsTheLiteralPath) {
  const char* const rebuses[] = {
      "a*b*c*d=e",    "a*b*c*d*e=ba",    "2*a*b*c=de",    "a*b*c*d=e0",    "ab*ab=cdb",
      "aa*b=cbc",     "-a*b*c=d-e*e",    "a*-b*c=-d*e",   "a*(b+c)*d=e*a", "(a-b)*(c-d)=e",
      "-(a*b)*c=d-e", "0*a*b+c=d",       "a0*b=c0d",      "a*b-c*d*e=0",   "ab*c-d=-ba*e",
      "abc*d=e*cba",  "a*b+c*d=e*(a+b)", "a*b*c=abc",     "a*b*2*c=d*e*3", "e*d*c*b=a",
      "c*a+b*e=d*d",  "(a*b+c)*d=e",     "a*b*c-d*e=a-b", "10*a*b=c*d*e",  "ab*cd=e",
  };
  WalkTally tally;
  for (const char* text : rebuses) {
    for (const bool exact : {false, true}) {
      ExpectSameSolutions(text, exact, true, tally);
      if (HasFailure()) return;
    }
  }
  // The bounds must rule blocks out, and solutions must be there to lose.
  EXPECT_GT(tally.ruled_out_any, tally.asked / 10) << tally.asked;
  EXPECT_GT(tally.sampled, 100);
  EXPECT_GT(tally.holding, 100);
}

// The lowest letters' term is multiplied inline where only its hot numbers change, and a change
// meets only the terms from the lowest of its letters on: the lowest term with one to four hot
// numbers, with cold factors, with five hot factors or a group (not inline), behind a linear
// letter 0, on the right side, and terms whose lowest letters come in another order than theirs.
TEST(ProductWalkTest, KeptTermsByLowestLetterJudgeEveryCandidateAsTheLiteralPath) {
  const char* const rebuses[] = {
      "a*7+b*c=de",      "a*b-c=d*e",     "a*b*c+d*e=a",      "a*b*c*d-e=ea",  "ab*cd*e=cb",
      "a*b*c*d*e=ab",    "a*b*c*d*ab=ec", "(a+b)*c-d*e=a",    "a+b*c-d*e=a",   "ab-c=d*e+b*a",
      "a-b*e+c*d=d*e*c", "ab*c+d=e*a*d",  "a*e-e*d+c*b=ab*e", "a+b+c*d=e*d*a",
  };
  WalkTally tally;
  for (const char* text : rebuses) {
    for (const bool exact : {false, true}) {
      ExpectSameSolutions(text, exact, true, tally);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(tally.ruled_out_any, 0);
  EXPECT_GT(tally.holding, 50);
}

// Ten, nine and eight letters, as the walk meets them in full runs: its blocks of 6, 24 and 60
// candidates and the block checks of one letter more.
TEST(ProductWalkTest, LargeRebusesFindTheSameSolutionsPassingOverBlocks) {
  const char* const rebuses[] = {
      "A*B*C*D*E*F*G*H*I=J", "AB*CD*EF=GHIJ",        "A*B+C*D+E*F+G*H=IJ",
      "TWO*TWO=SQUARE",      "-A*B*C+D*E*F=G*H-I*J", "AB*C-DE*F=G*H",
      "A*B*C*D=E*F*G*H",     "A-B*C+D*E-F*G+H*I=J",  "A*B-C*D=E*F-G*H",
  };
  WalkTally tally;
  for (const char* text : rebuses) {
    // Whole numbers are compared exactly under either verdict: the exact one, as a run has it.
    WalkTally walk;
    ExpectSameSolutions(text, true, false, walk);
    if (HasFailure()) return;
    // Neither has a number that ends in a letter above the block: only the bounds help.
    if (text == std::string("A*B*C*D*E*F*G*H*I=J") || text == std::string("A*B+C*D+E*F+G*H=IJ")) {
      EXPECT_GT(walk.ruled_out, walk.blocks / 5) << text;
    }
    tally.sampled += walk.sampled;
    tally.holding += walk.holding;
  }
  EXPECT_GT(tally.sampled, 500);
  EXPECT_GT(tally.holding, 500);
}

// A random side: terms of one to three factors, each a number of letters and digits, a negated
// factor or a bracketed sum or difference.
std::string RandomSide(std::mt19937& random) {
  const auto below = [&random](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  const auto number = [&] {
    std::string text;
    const int length = 1 + below(3) / 2;
    for (int i = 0; i < length; ++i)
      text += below(5) == 0 ? "0123456789"[below(10)] : "abcde"[below(5)];
    return text;
  };
  std::string side;
  const int terms = 1 + below(3);
  for (int t = 0; t < terms; ++t) {
    if (t > 0 || below(4) == 0) side += below(2) == 0 ? "+" : "-";
    const int factors = 1 + below(3);
    for (int f = 0; f < factors; ++f) {
      if (f > 0) side += '*';
      switch (below(6)) {
        case 0:
          side += '-';
          side += number();
          break;
        case 1:
          side += '(';
          side += number();
          side += below(2) == 0 ? '+' : '-';
          side += number();
          side += ')';
          break;
        case 2:
          side += '(';
          side += number();
          side += '*';
          side += number();
          side += '-';
          side += number();
          side += ')';
          break;
        default:
          side += number();
      }
    }
  }
  return side;
}

TEST(ProductWalkTest, RandomProductRebusesJudgeEveryCandidateAsTheLiteralPath) {
  std::mt19937 random(DifferentialRandomStart());
  const int rebuses = DifferentialIterations(40);
  WalkTally tally;
  int walked = 0;
  for (int i = 0; i < rebuses * 4 && walked < rebuses; ++i) {
    const std::string text = RandomSide(random) + "=" + RandomSide(random);
    const Rebus rebus(text);
    if (rebus.letters.size() < 3 || rebus.letters.size() > 5) continue;
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    if (!compiled || (compiled->LeftMethod() != Method::kInteger &&
                      compiled->RightMethod() != Method::kInteger)) {
      continue;
    }
    ++walked;
    ExpectSameSolutions(text, i % 2 == 0, true, tally);
    if (HasFailure()) return;
  }
  EXPECT_EQ(walked, rebuses);
  EXPECT_GT(tally.ruled_out, 0);
  EXPECT_GT(tally.holding, 10);
}

}  // namespace
}  // namespace tsifroslov
