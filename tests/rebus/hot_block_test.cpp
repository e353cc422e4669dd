// SPDX-License-Identifier: GPL-3.0-or-later
// The block check by the window of the term that the walk changes with every candidate, in
// whole walks: passing over the blocks it rules out must leave exactly the solutions of the walk
// that tries every candidate, under either verdict, and a sample of the blocks it rules out is
// checked against the literal path.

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
#include "rebus/search/progress_reporter.h"
#include "rebus/search/sparse_walk.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "support/rebus_candidates.h"
#include "support/recording_output.h"
#include "support/value_rebuses.h"

namespace tsifroslov {
namespace {

// A walk's visitor that keeps the counters of the candidates that hold. With `check` it passes
// over the blocks that the compiled rebus rules out, and checks every kSample-th of them
// candidate by candidate with the literal path.
struct BlockWalk {
  BlockWalk(const Rebus& walked, CompiledRebus& judged, bool checks, bool exactly)
      : rebus(walked), compiled(judged), check(checks), exact(exactly) {}

  const Rebus& rebus;
  CompiledRebus& compiled;
  bool check = false;
  bool exact = false;
  static constexpr int kSample = 97;
  std::vector<std::int64_t> holding;
  int blocks = 0;
  int ruled_out = 0;
  int sampled = 0;

  void Assign(int position, int digit) {
    compiled.Assign(static_cast<std::size_t>(position), digit);
  }
  void Candidate() {
    if (compiled.Holds()) holding.push_back(compiled.Counter());
  }
  bool Progress(std::int64_t) { return true; }
  bool MayHold(int low) {
    if (!check) return true;
    ++blocks;
    if (compiled.MayHoldWithLowLetters(static_cast<std::size_t>(low))) return true;
    if (ruled_out++ % kSample == 0) ExpectNoSolutionInBlock(static_cast<std::size_t>(low));
    return false;
  }

  void ExpectNoSolutionInBlock(std::size_t low) {
    ++sampled;
    EXPECT_EQ(LiteralSolutionInBlock(rebus, compiled.Counter(), low, exact), "")
        << "holds in a block ruled out";
  }
};

std::optional<CompiledRebus> CompileFor(const Rebus& rebus, bool exact) {
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  if (compiled && exact) compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
  return compiled;
}

// The solutions of the walk that tries every candidate, against those of the walk that passes
// over the blocks ruled out: with every report (`DigitWalk`, which also visits the points with
// repeated top digits) and with the last only (`SparseWalk`).
BlockWalk ExpectSameSolutions(const Rebus& rebus, bool exact, bool sparse) {
  std::optional<CompiledRebus> every = CompileFor(rebus, exact);
  std::optional<CompiledRebus> checked = CompileFor(rebus, exact);
  EXPECT_TRUE(every && checked);
  BlockWalk all(rebus, *every, false, exact);
  BlockWalk passing(rebus, *checked, true, exact);
  const int letters = static_cast<int>(rebus.letters.size());
  DigitWalk<BlockWalk>(letters, all).Run();
  if (sparse) {
    // Only the last report, as the command line's output when nobody watches.
    RecordingOutput output;
    output.spacing = SolverOutput::kLastProgressReportOnly;
    const RunControl control;
    ProgressReporter reporter(output, control, letters);
    SparseWalk<BlockWalk>(letters, passing, reporter).Run();
  } else {
    DigitWalk<BlockWalk>(letters, passing).Run();
  }
  EXPECT_EQ(passing.holding, all.holding);
  return passing;
}

TEST(HotBlockTest, BlocksPassedOverHoldNoSolution) {
  struct Case {
    const char* text;
    bool rules_out_most;  // the window rules out most blocks of the walk
  };
  // Ten, nine and eight letters, whose blocks have 6, 24 and 60 candidates, then small ones with
  // roots, decimals, zero divisors and sides that come close.
  const Case cases[] = {
      {"a,b^c/d+e=f/gh-i^(1/2)+j", true},
      {"ab/cd=ef/gh+i^j", true},
      // Blocks of three letters with 60 candidates each, looked at in the hot term's table.
      {"(a-b)/(c-d)=(e-f)/(g-h)", false},
      {"a/bc+d/ef+g/hi=1", false},
      {"ab^c+d^e=fgh", false},
      {"a/b+c^d=e/f+g^h", false},
      {"ab^(1/2)=c+d/e", false},
      {"a/b=c/d", false},
      {"a,b^c=d.e", false},
      {"a/(b-c)+d=e", false},
      {"a^(1/2)+b^(1/2)=c", false},
      // Letter 0 in two terms: no window, and the check must leave the bounds as they were.
      {"a/b+c^d=e/f+a^b", false},
      // Low letters in other terms too, whose window changes inside the block.
      {"a/bc=b+c/d", false},
      {"ab^c+b=d/e", false},
      {"a,b/c+c^b=d+e/f", false},
  };
  int ruled_out = 0;
  int sampled = 0;
  int holding = 0;
  for (const Case& c : cases) {
    const Rebus rebus(c.text);
    for (const bool exact : {false, true}) {
      SCOPED_TRACE(std::string(c.text) + (exact ? ", exact verdict" : ", doubles' verdict"));
      const BlockWalk walk = ExpectSameSolutions(rebus, exact, exact);
      if (HasFailure()) return;
      if (c.rules_out_most) {
        EXPECT_GT(walk.ruled_out, walk.blocks / 2);
      }
      ruled_out += walk.ruled_out;
      sampled += walk.sampled;
      holding += static_cast<int>(walk.holding.size());
    }
  }
  EXPECT_GT(ruled_out, 10000);
  EXPECT_GT(sampled, 100);
  EXPECT_GT(holding, 100);
}

// A term of the lowest letters first, as the window needs it (or not quite: `c` a term of its
// own, `b` again elsewhere), then random sides over the other letters.
TEST(HotBlockTest, RandomRebusesWithALowLettersTermFindTheSameSolutions) {
  const std::vector<std::string> hot_terms = {"ab^c",      "a/bc",    "a,b^c",  "(a-b)/c",
                                              "a/b^c",     "ab/cd",   "a^b/cd", "a,b/c",
                                              "a^(1/b)+c", "a/b-b^c", "-a*b/c", "a^bc/d"};
  std::mt19937 random(DifferentialRandomStart());
  ValueRebusGenerator generator(random, "de");
  std::uniform_int_distribution<std::size_t> pick(0, hot_terms.size() - 1);
  const int rebuses = DifferentialIterations(30);
  int ruled_out = 0;
  int holding = 0;
  for (int i = 0; i < rebuses; ++i) {
    // Against one side alone the equation holds more often: its solutions are what a block
    // ruled out wrongly would lose.
    const std::string sides = generator.Rebus();
    const std::string text =
        hot_terms[pick(random)] + (i % 2 == 0 ? "+" + sides : sides.substr(sides.find('=')));
    const Rebus rebus(text);
    if (rebus.letters.size() > 5) continue;
    const bool exact = i % 3 != 0;
    SCOPED_TRACE(text + (exact ? ", exact verdict" : ", doubles' verdict"));
    const BlockWalk walk = ExpectSameSolutions(rebus, exact, i % 4 == 0);
    if (HasFailure()) return;
    ruled_out += walk.ruled_out;
    holding += static_cast<int>(walk.holding.size());
  }
  EXPECT_GT(ruled_out, 1000);
  EXPECT_GT(holding, 100);
}

}  // namespace
}  // namespace tsifroslov
