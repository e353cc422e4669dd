// SPDX-License-Identifier: GPL-3.0-or-later
// The block check of rebuses computed by values against the literal path: a block of the walk
// (the low letters on distinct digits that the higher letters do not hold) said to hold no
// solution must hold none under either verdict, and every candidate of a block that does not
// fail must have both sides' doubles and exact values inside the enclosures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "differential_settings.h"
#include "rebus/compiled/compiled_rebus.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/solution_lines.h"
#include "rebus/text_routines.h"
#include "support/exact_reference.h"
#include "support/rebus_candidates.h"
#include "support/value_rebuses.h"

namespace tsifroslov {
namespace {

using Method = CompiledRebus::Method;
using Enclosure = compiled::Enclosure;

// What the cases reached, so that a generator that stops reaching a kind of case fails.
struct Reach {
  int rebuses = 0;
  int blocks = 0;
  int ruled_out = 0;        // blocks the check passed over
  int holding_blocks = 0;   // blocks with a solution under either verdict
  int exact_contained = 0;  // candidates whose exact values were checked against the enclosures
  int failing = 0;          // candidates that fail, which the enclosures need not hold
};

bool Inside(double value, const Enclosure& enclosure) {
  return enclosure.lo <= value && value <= enclosure.hi;
}

bool Inside(const mpq_class& value, const Enclosure& enclosure) {
  // Infinite ends bound nothing; finite ones convert to rationals exactly.
  return (std::isinf(enclosure.lo) || mpq_class(enclosure.lo) <= value) &&
         (std::isinf(enclosure.hi) || value <= mpq_class(enclosure.hi));
}

// Checks every block of `count` low letters below random digits of the higher letters.
void ExpectSoundBlocks(const Rebus& rebus, std::mt19937& random, int trials, Reach& reach) {
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  if (!compiled || compiled->NeverHolds()) return;
  if (compiled->LeftMethod() != Method::kExtended && compiled->RightMethod() != Method::kExtended)
    return;
  ++reach.rebuses;
  CompiledRebus exact = *compiled;
  exact.CompareExactly(ExactEquality(rebus.text, rebus.letters));
  const std::size_t n = rebus.letters.size();
  std::uniform_int_distribution<int> digit(0, 9);
  for (int trial = 0; trial < trials; ++trial) {
    // Distinct digits for the higher letters, as the walk gives them; stale low digits.
    std::array<int, 10> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t count = 1; count <= std::min<std::size_t>(3, n); ++count) {
      std::array<int, 10> digits = order;
      unsigned held = 0;
      for (std::size_t j = count; j < n; ++j) held |= 1u << digits[j];
      for (std::size_t j = 0; j < n; ++j) {
        const int stale = j < count ? digit(random) : digits[j];
        compiled->Assign(j, stale);
        exact.Assign(j, stale);
      }
      // The check does not look at the verdict: where either copy rules the block out, no
      // candidate may hold under either.
      const bool may_hold =
          compiled->MayHoldWithLowLetters(count) && exact.MayHoldWithLowLetters(count);
      const compiled::SideIntervals::Sides sides = compiled->EncloseSidesWithLowLetters(count);
      ++reach.blocks;
      if (!may_hold) ++reach.ruled_out;
      bool holds_somewhere = false;
      EachBlockCandidate(digits, count, held, [&] {
        const std::string candidate = LiteralCandidate(rebus, digits);
        SCOPED_TRACE("candidate '" + candidate + "', " + std::to_string(count) + " low letters");
        const bool holds = IsEquality(candidate);
        const bool holds_exactly = IsExactEquality(candidate, EnsureSharedEvaluator());
        holds_somewhere = holds_somewhere || holds || holds_exactly;
        ASSERT_FALSE(!may_hold && holds) << "ruled out, yet the doubles are equal";
        ASSERT_FALSE(!may_hold && holds_exactly) << "ruled out, yet the sides are equal";
        const CandidateSides literal = LiteralSides(candidate, EnsureSharedEvaluator());
        if (literal.failed) {
          ++reach.failing;
          return;
        }
        ASSERT_TRUE(Inside(literal.left, sides.left))
            << literal.left << " outside [" << sides.left.lo << ", " << sides.left.hi << "]";
        ASSERT_TRUE(Inside(literal.right, sides.right))
            << literal.right << " outside [" << sides.right.lo << ", " << sides.right.hi << "]";
        for (const bool right : {false, true}) {
          const std::optional<mpq_class> value = reference::ExactSide(candidate, right);
          if (!value) continue;
          ++reach.exact_contained;
          ASSERT_TRUE(Inside(*value, right ? sides.right : sides.left))
              << (right ? "right" : "left") << " exact value " << value->get_d() << " outside";
        }
      });
      if (::testing::Test::HasFatalFailure()) return;
      if (holds_somewhere) ++reach.holding_blocks;
    }
  }
}

void ExpectEnoughReach(const Reach& reach) {
  EXPECT_GT(reach.rebuses, 20);
  EXPECT_GT(reach.ruled_out, reach.blocks / 20) << "the check must pass over blocks";
  EXPECT_GT(reach.holding_blocks, 0);
  EXPECT_GT(reach.exact_contained, 1000);
  EXPECT_GT(reach.failing, 0);
}

TEST(SideIntervalTest, RandomValueRebusesRuleOutOnlyBlocksWithoutSolutions) {
  std::mt19937 random(DifferentialRandomStart());
  ValueRebusGenerator generator(random, "abcde");
  Reach reach;
  const int rebuses = DifferentialIterations(100);
  for (int i = 0; i < rebuses; ++i) {
    const Rebus rebus(PrepareRebusText(generator.Rebus()));
    if (rebus.letters.empty()) continue;
    SCOPED_TRACE("rebus '" + rebus.text + "'");
    ExpectSoundBlocks(rebus, random, 3, reach);
    if (HasFatalFailure()) return;
  }
  ExpectEnoughReach(reach);
}

// Shapes whose enclosures are easy to get wrong: signs of quotients and powers, zero divisors
// and bases, roots, both decimal marks, near-equal sides, huge and tiny values.
TEST(SideIntervalTest, HandPickedValueShapesRuleOutOnlyBlocksWithoutSolutions) {
  const std::vector<std::string> rebuses = {
      "a/b+c^d=e/f",
      "a^b+c^d=e^f",
      "ab/cd=e/f+a^b",
      "a/b=c/d",
      "(0-a)^b=c^d-e",
      "(a-b)^c=d-e",
      "-a/b=c/(d-e)",
      "a/(b-c)=d/(e-a)",
      "a^(1/b)=c^(1/d)",
      "ab^(1/2)=c+d/e",
      "a,b^c=d.e",
      "a,b/c,d=e",
      "a^(0-b)=c/d",
      "0,0a^b=c^(0-d)",
      "(a-b)/(c-d)=e",
      "a^(b/c)=d",
      "a^bc=d^ea",
      "9^30a=b^999",
      "a/0+b=c/d",
      "(a/b-c/d)^e=a",
      "-a^(1/2)+b=c-d^(1/3)",
      "a^2147483648b=c",
      "ab^cd=ecba",
      "a1234567890123456789b/c=d",
      "a=220453^56",
      "a+b=156197^57",
      "1,000000000000001^64+a=b",
      "0,99999999999999a^6b=c",
      "1,0000000000000ab^6c=d",
      "a/b/c=d/e",
      "(a+b)^(c-d)=e",
      "a*b/c=(d-e)^2",
      "(a-bc)*d+e^(1/b)=ad/c-e",  // terms kept over blocks that leave their letters alone
      "ab*c-(d-e)*a=b^(1/c)+d/e",
      "ab*cca-(ad-cef)*dac-f^(1/b)=c/e+cf*abf",  // a root of a low letter kept by its ends
      "a^(1/b)-b*cad+b=(ea-fe)/baa",
  };
  std::mt19937 random(DifferentialRandomStart());
  Reach reach;
  for (const std::string& text : rebuses) {
    const Rebus rebus(text);
    SCOPED_TRACE("rebus '" + rebus.text + "'");
    ExpectSoundBlocks(rebus, random, 6, reach);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(reach.rebuses, static_cast<int>(rebuses.size()));
  EXPECT_GT(reach.ruled_out, 0);
  EXPECT_GT(reach.holding_blocks, 10);
}

bool SameEnclosure(const Enclosure& x, const Enclosure& y) {
  return std::bit_cast<std::uint64_t>(x.lo) == std::bit_cast<std::uint64_t>(y.lo) &&
         std::bit_cast<std::uint64_t>(x.hi) == std::bit_cast<std::uint64_t>(y.hi) &&
         std::bit_cast<std::uint64_t>(x.gap) == std::bit_cast<std::uint64_t>(y.gap) &&
         x.whole == y.whole && x.exact == y.exact;
}

// Each term keeps its enclosures over many blocks of each size, one slot for each key's hash:
// what a slot gives back must be what the term's enclosure over that block is, computed afresh,
// bit for bit. The higher digits come from a few assignments again and again (slots read back)
// and at random (keys that share a slot replace each other), blocks of each size in turn.
TEST(SideIntervalTest, KeptEnclosuresAreThoseComputedAfresh) {
  const std::vector<std::string> shapes = {
      "JB*AAG-(GF-AIH)*FJA-D^(1/B)=A/E+AH*GBH",
      "G^(1/D)-D*CGF+D=(BG-HEG)/DGG",
      "F*HD-F/A-F=ED^(1/A)-H*AB+EG^(1/F)",
      "CH*CD-HF=D/D-A/FCG+E^(1/D)",
      "a^(1/b)+c=d^(1/e)+f",
      "(a-b)/(c-d)=(e-f)/(g-h)",
  };
  std::mt19937 random(DifferentialRandomStart());
  std::array<std::array<int, 10>, 8> returning{};
  for (std::array<int, 10>& order : returning) {
    order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(order.begin(), order.end(), random);
  }
  std::uniform_int_distribution<std::size_t> pick(0, returning.size() - 1);
  int compared = 0;
  for (const std::string& text : shapes) {
    const Rebus rebus(PrepareRebusText(text));
    SCOPED_TRACE("rebus '" + rebus.text + "'");
    std::optional<CompiledRebus> kept =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(kept);
    // A copy before any block: its slots are all empty.
    const CompiledRebus fresh_start = *kept;
    const std::size_t n = rebus.letters.size();
    for (int trial = 0; trial < 2000; ++trial) {
      std::array<int, 10> digits = returning[pick(random)];
      if (trial % 2 == 1) std::shuffle(digits.begin(), digits.end(), random);
      for (std::size_t count = 1; count <= std::min<std::size_t>(3, n); ++count) {
        CompiledRebus fresh = fresh_start;
        for (std::size_t j = 0; j < n; ++j) {
          kept->Assign(j, digits[j]);
          fresh.Assign(j, digits[j]);
        }
        const compiled::SideIntervals::Sides read = kept->EncloseSidesWithLowLetters(count);
        const compiled::SideIntervals::Sides computed = fresh.EncloseSidesWithLowLetters(count);
        ASSERT_TRUE(SameEnclosure(read.left, computed.left) &&
                    SameEnclosure(read.right, computed.right))
            << "trial " << trial << ", " << count << " low letters: left [" << read.left.lo << ", "
            << read.left.hi << "] against [" << computed.left.lo << ", " << computed.left.hi
            << "], right [" << read.right.lo << ", " << read.right.hi << "] against ["
            << computed.right.lo << ", " << computed.right.hi << "]";
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, static_cast<int>(shapes.size()) * 2000 * 3);
}

}  // namespace
}  // namespace tsifroslov
