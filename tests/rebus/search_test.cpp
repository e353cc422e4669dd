// SPDX-License-Identifier: GPL-3.0-or-later
// The searches that replace the walk for some shapes, against trying every candidate on the
// compiled rebus (itself proven against the literal path): exactly the same solutions.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "differential_settings.h"
#include "rebus/compiled/compiled_rebus.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/search/column_search.h"
#include "rebus/search/digit_choices.h"
#include "rebus/search/found_solutions.h"
#include "rebus/search/leading_zero_letters.h"
#include "rebus/search/linear_search.h"
#include "rebus/search/linear_side_search.h"
#include "rebus/search/near_values.h"
#include "rebus/search/number_side_search.h"
#include "rebus/search/power_column_search.h"
#include "rebus/search/quotient_search.h"
#include "rebus/search/report_schedule.h"
#include "rebus/search/search_share.h"
#include "rebus/search/sliced_solutions.h"
#include "rebus/search/split_search.h"
#include "rebus/search/walk_estimate.h"
#include "rebus/text_routines.h"
#include "support/rebus_candidates.h"

namespace tsifroslov {
namespace {

// Every assignment of distinct digits that the compiled rebus holds and the leading-zero rule
// (when asked) passes, by trying them all; counters in increasing order.
std::vector<std::int64_t> AcceptedByTryingAll(CompiledRebus& rebus, std::size_t letters,
                                              bool lead_nil) {
  std::vector<std::int64_t> accepted;
  std::array<int, 10> digits{};
  const auto visit = [&](auto& self, std::size_t j, unsigned used) -> void {
    if (j == letters) {
      if (!rebus.Holds() || (lead_nil && !NoLeadingZeros(rebus.CandidateText()))) return;
      std::int64_t counter = 0;
      for (std::size_t i = letters; i-- > 0;) counter = counter * 10 + digits[i];
      accepted.push_back(counter);
      return;
    }
    for (int digit = 0; digit <= 9; ++digit) {
      if (used & (1u << digit)) continue;
      digits[j] = digit;
      rebus.Assign(j, digit);
      self(self, j + 1, used | (1u << digit));
    }
  };
  visit(visit, 0, 0);
  std::sort(accepted.begin(), accepted.end());
  return accepted;
}

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

// Everything the search finds within `choices`, in increasing order; nothing when it gives up.
template <typename Search>
std::optional<std::vector<std::int64_t>> Found(const Search& search, CompiledRebus& rebus,
                                               const DigitChoices& choices) {
  FoundSolutions found(kUnlimited);
  search.Find(rebus, choices, found);
  if (found.ending() == FoundSolutions::Ending::kGaveUp) return std::nullopt;
  EXPECT_EQ(found.ending(), FoundSolutions::Ending::kComplete);
  std::vector<std::int64_t> counters = found.counters();
  std::sort(counters.begin(), counters.end());
  return counters;
}

// The candidates among `counters` that the compiled rebus holds, as the run keeps them.
std::vector<std::int64_t> Holding(CompiledRebus& rebus, std::size_t letters,
                                  std::vector<std::int64_t> counters) {
  std::erase_if(counters, [&](std::int64_t counter) {
    for (std::size_t j = 0; j < letters; ++j, counter /= 10) {
      rebus.Assign(j, static_cast<int>(counter % 10));
    }
    return !rebus.Holds();
  });
  return counters;
}

// The counters whose digit of `letter` is `digit`.
std::vector<std::int64_t> WithDigit(std::vector<std::int64_t> counters, std::size_t letter,
                                    int digit) {
  std::int64_t place = 1;
  for (std::size_t j = 0; j < letter; ++j) place *= 10;
  std::erase_if(counters, [&](std::int64_t counter) { return counter / place % 10 != digit; });
  return counters;
}

// Exactly the accepted candidates; with `superset`, a superset that the verdict narrows to them.
// Also within slices: the top letter, or the top two, fixed (a search that gives up lists
// nothing to compare). With `exact`, the rebus is judged by the exact verdict.
template <typename Search, bool superset = false, bool exact = false>
void ExpectSameSolutions(const std::string& prepared) {
  const Rebus rebus(prepared);
  const std::size_t n = rebus.letters.size();
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled) << prepared;
  if constexpr (exact) compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
  std::optional<Search> search = Search::From(*compiled, n);
  ASSERT_TRUE(search) << prepared;
  for (const bool lead_nil : {false, true}) {
    const LeadingZeroLetters rule =
        lead_nil ? FindLeadingZeroLetters(*compiled, n) : LeadingZeroLetters{};
    const DigitChoices choices =
        rule.refuses_all ? DigitChoices{} : DigitChoices::Free(n, rule.nonzero);
    const std::vector<std::int64_t> accepted = AcceptedByTryingAll(*compiled, n, lead_nil);
    const auto expect_slice = [&](const DigitChoices& slice,
                                  const std::vector<std::int64_t>& expected,
                                  const std::string& where) {
      std::optional<std::vector<std::int64_t>> found = Found(*search, *compiled, slice);
      if (!found) return;
      if constexpr (superset) found = Holding(*compiled, n, std::move(*found));
      ASSERT_EQ(*found, expected) << "'" << prepared << "', LeadNil " << lead_nil << where;
    };
    expect_slice(choices, accepted, "");
    if (::testing::Test::HasFatalFailure() || n < 2) continue;
    const std::size_t top = n - 1;
    for (int digit = 0; digit <= 9; digit += 3) {
      if (!(choices.allowed[top] & (1u << digit))) continue;
      const DigitChoices slice = choices.Fixed(top, digit);
      const std::vector<std::int64_t> expected = WithDigit(accepted, top, digit);
      expect_slice(slice, expected, ", top letter " + std::to_string(digit));
      const int second = (digit + 5) % 10;
      if (!(slice.allowed[top - 1] & (1u << second))) continue;
      expect_slice(slice.Fixed(top - 1, second), WithDigit(expected, top - 1, second),
                   ", top letters " + std::to_string(digit) + std::to_string(second));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(LinearSearchTest, FindsExactlyTheAcceptedCandidatesOfLargeSums) {
  for (const char* text : {
           "send+more=money",
           "donald+gerald=robert",
           "cross+roads=danger",
           "abcd-efgh=ij",
           "ab+cd+ef+gh+ij=ji",
           "abcdefghij=abcdefghij",
           "0abc+d=efgh",
           "-a-b-c-d-e-f-g=-hij",
           "9999999999999+abcdefg=abcdefg+9999999999999",
           "a+b+c+d+e+f+g=h+i",
       }) {
    ExpectSameSolutions<LinearSearch>(text);
    if (HasFatalFailure()) return;
  }
}

TEST(LinearSearchTest, FindsExactlyTheAcceptedCandidatesOfRandomSums) {
  std::mt19937 random(DifferentialRandomStart());
  const std::string letters = "abcdefgh";
  std::uniform_int_distribution<int> terms(1, 4);
  std::uniform_int_distribution<int> length(1, 6);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
  const int runs = DifferentialIterations(40);
  for (int i = 0; i < runs; ++i) {
    std::string text;
    for (const char* side : {"=", ""}) {
      for (int t = terms(random); t > 0; --t) {
        if (pick(random) < 40 || !text.empty()) text += pick(random) < 70 ? '+' : '-';
        for (int d = length(random); d > 0; --d) {
          text += pick(random) < 90 ? letters[letter(random)]
                                    : static_cast<char>('0' + pick(random) % 10);
        }
      }
      text += side;
    }
    if (LetterList(text).empty()) continue;
    ExpectSameSolutions<LinearSearch>(text);
    if (HasFatalFailure()) return;
  }
}

TEST(LinearSearchTest, LeavesEveryOtherShapeToTheWalk) {
  for (const char* text : {"ab*c=de", "a/b=c", "a^b=c", "a,b+c=d", "(a+b)*c=d", "ab*1=ab"}) {
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled) << text;
    EXPECT_FALSE(LinearSearch::From(*compiled, rebus.letters.size())) << "'" << text << "'";
  }
}

// Where the sides are kept as bounded doubles, the numbers near the other side's value are read
// too, a superset that the verdict narrows; under either verdict.
TEST(NumberSideSearchTest, FindsEveryAcceptedCandidate) {
  for (const char* text : {
           "two*two=square", "square=two*two",    "ab*c=dea",     "ab*ab=cdb", "a*b*c=d0e",
           "abc*d=0efa",     "ab*cd-e=fghi",      "a*b=c",        "ab*ba=cc",  "(a+b)*(c+d)=ef",
           "abcd*ef=gh",     "ab*cd=e000000000f", "ab^c+d^e=fgh", "a/b+c/d=e", "ab/c=de",
           "efg=a^b-c/d",    "a^(1/2)+b=cd",      "a,b*c=de",     "a/0+b=c",   "a/b*c/d=e",
           "a/b+c/d+e/f=gh", "(a+b)/(c-d)=ef",    "a^(1/b)*c=de",
       }) {
    ExpectSameSolutions<NumberSideSearch, true>(text);
    if (HasFatalFailure()) return;
    ExpectSameSolutions<NumberSideSearch, true, true>(text);
    if (HasFatalFailure()) return;
  }
}

TEST(NumberSideSearchTest, TakesOnlyShapesWithEnoughLettersOfTheNumberAlone) {
  for (const char* text : {"ab*c=ab", "ab*c=d,e", "ab*c=-de", "ab*c=", "ab*c=1234567890123456d",
                           // more than a quarter of the walk's candidates tried
                           "a/bc+d/ef+g/hi=j", "ab/cd+ef/gh=ij"}) {
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled) << text;
    EXPECT_FALSE(NumberSideSearch::From(*compiled, rebus.letters.size())) << "'" << text << "'";
  }
}

TEST(ColumnSearchTest, FindsExactlyTheAcceptedCandidates) {
  for (const char* text : {
           "wright+wright=to*fly+flight",
           "two*two=square",
           "ab*cd=ef*gh",
           "ab*ab-cd*cd=ef",
           "(a+b)*(c-d)=e*f",
           "a*b*c*d=e*f*g",
           "-ab*c=-(de*f)",
           "abc*0d=ef*a",
           "ab*cd=ba*dc",
           "a*bcdefghij=jihgfedcb*a",
           "12*ab=c3*de",
       }) {
    ExpectSameSolutions<ColumnSearch>(text);
    if (HasFatalFailure()) return;
  }
}

TEST(ColumnSearchTest, TakesOnlyIntegerSumsAndProducts) {
  for (const char* text : {"ab*c=d/e", "a^b=c*d", "a,b*c=d*e", "ab^2=c*d", "a.b*c=d*e"}) {
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled) << text;
    EXPECT_FALSE(ColumnSearch::From(*compiled, rebus.letters.size())) << "'" << text << "'";
  }
}

TEST(QuotientSearchTest, FindsEveryAcceptedCandidate) {
  for (const char* text : {
           "north/south=east/west",
           "ab/cd=ef/gh",
           "a/bc=d/ef",
           "abc/de=fg/hi",
           "1a/bc=d/e2",
           "ab/0cd=e/fa",
           "0/ab=c/de",
           "a0/bc=d/ef0",
           "abcdefg/hij=1/1",
           "a/bc+d/ef+g/hi=1",
           "a/bc+d/ef=g/hi",
           "-a/bc+d=ef/gh",
           "=ab/cd-e",
           "ab/cd=ef",
           "1+a/bc-d=e/fg+2",
           // divisors that one letter at 0 makes 0: the quotient is then its dividend
           "ab/c=de/fg",
           "ab/cd=e/0f",
           "a/b0=c+d",
           "ab/c+de/f=gh",
           "abc/d=efg/h",
           "ab/c=d",
           "abc/d=e",
       }) {
    ExpectSameSolutions<QuotientSearch, true>(text);
    if (HasFatalFailure()) return;
  }
}

TEST(QuotientSearchTest, TakesOnlySumsOfQuotientsThatItPrunesWhoseDivisorsAreNotAlways0) {
  for (const char* text : {"ab/cd=e/00", "a/b/cd=e/fg", "a,b/cd=e/fg", "(a)/bc=d/ef",
                           "abcdefgh/ij=abcdefgh/ij000000", "a*b/cd=e/fg", "ab+cd=ef", "a--b/cd=e",
                           // a sixth of the candidates or more before the units column is complete
                           "a/b=c", "a/b+c/d=e/f", "a/bb=c/dd", "1a/b=cd/e"}) {
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled) << text;
    EXPECT_FALSE(QuotientSearch::From(*compiled, rebus.letters.size())) << "'" << text << "'";
  }
}

// Left minus right split between two sets of letters: quotients, groups, decimals, powers,
// divisors that a letter at 0 makes 0, constants, a letter whose terms cancel, leading zeros,
// and a run with tens of thousands of solutions, whose slices by the top letters reuse the
// sorted half; quotients under the exact verdict, which computes them piece by piece, products
// under either.
TEST(SplitSearchTest, FindsEveryAcceptedCandidate) {
  for (const char* text : {
           "a/b=c/d",
           "a/b+c/d=e/f",
           "a/b-c/d=e/f-g/h",
           "(a-b)/(c-d)=(e-f)/(g-h)",
           "ab/cd=ef/gh",
           "a/0b+c/d=e",
           "a,b/c=d/e,f",
           "a^b/c=d^e/f",
           "1/ab+2/c=d/e+1/2",
           "ab/c-d/e=f+12",
           "a-bc/de=fg/hi",
           "ab/cde=f/gh",
           "a-a+b/c=d/e",
       }) {
    ExpectSameSolutions<SplitSearch, true, true>(text);
    if (HasFatalFailure()) return;
  }
  // Under either verdict: products, and the bounded doubles of the sides' terms (roots, powers
  // of groups, quotients under the doubles' comparison, decimal exponents, a divisor that is a
  // group that may be 0, a linear side).
  for (const char* text :
       {"a*b-c*d=e*f-g*h", "ab*c=de*f", "a*b*c=d*e*f", "(a+b)*c=(d-e)*f", "a^(1/b)+c=d^(1/e)+f",
        "a/b+c/d=(e/f)^2", "a/b-c/d=e/f-g/h", "a^(b/c)=d^(e/f)", "a,b^c,d=e+f", "a/(b-c)=d/(e-f)",
        "ab^(1/c)=de+f", "a^(1/2)+b^(1/2)=c^(1/2)+d"}) {
    ExpectSameSolutions<SplitSearch, true>(text);
    if (HasFatalFailure()) return;
    ExpectSameSolutions<SplitSearch, true, true>(text);
    if (HasFatalFailure()) return;
  }
}

TEST(SplitSearchTest, TakesOnlyDifferencesComputedPieceByPieceThatSplitCheaply) {
  const auto expect_none = [](const char* text, bool exact) {
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled) << text;
    if (exact) compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
    EXPECT_FALSE(SplitSearch::From(*compiled, rebus.letters.size())) << "'" << text << "'";
  };
  for (const char* text : {// one set of letters
                           "ab/cd=ef/ga", "a*b=c*a",
                           // values so large that their doubles tell no whole numbers apart
                           "ab^c=de^f",
                           // assignments of both sets more than a sixteenth of the candidates
                           "a/b=c", "abcd/ef=g/h",
                           // not computed piece by piece: a sum (searched as one), a number
                           // beyond the mantissas that the walk keeps
                           "ab+cd=ef", "a/b=c/d1234567890123456789"}) {
    expect_none(text, true);
    expect_none(text, false);
  }
}

// Every value within a range lies within the positions given for it, whether the range falls in
// one interval, crosses an interval's end or 0, or has no finite end, over values that repeat,
// change sign, lie near 0 and far out; with and without a width.
TEST(NearValuesTest, HoldsEveryValueWithinTheRange) {
  std::mt19937 random(DifferentialRandomStart());
  std::vector<double> values = {-1e30, -7.5, -7.5, -1,      -1e-20, 0,         0,    1e-20,
                                0.5,   0.5,  0.5,  1 / 3.0, 2,      2 + 1e-12, 1e15, 1e30};
  std::uniform_real_distribution<double> spread(-10, 10);
  for (int i = 0; i < 200; ++i) values.push_back(std::round(spread(random) * 8) / 8);
  std::sort(values.begin(), values.end());
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  for (const double width : {0.0, 1e-9, 0.25, 3.0, kInfinity}) {
    NearValues near;
    near.Build(values, width);
    std::vector<std::pair<double, double>> ranges = {{0, 0},
                                                     {-0.0, 0},
                                                     {-1e-20, 1e-20},
                                                     {0.5, 0.5},
                                                     {-kInfinity, kInfinity},
                                                     {-kInfinity, -7.5},
                                                     {2, 2 + 2e-12},
                                                     {1e29, kInfinity},
                                                     {3, 4},
                                                     {-8, -7}};
    for (int i = 0; i < 500; ++i) {
      const double at = values[random() % values.size()];
      const double reach = std::ldexp(1.0, static_cast<int>(random() % 60) - 50);
      ranges.emplace_back(at - reach, at + reach);
    }
    for (const auto& [lo, hi] : ranges) {
      const auto [first, last] = near.Around(lo, hi);
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (lo <= values[i] && values[i] <= hi) {
          ASSERT_TRUE(first <= i && i < last)
              << "width " << width << ", [" << lo << ", " << hi << "], value " << values[i];
        }
      }
    }
  }
}

// Negative bases under fractional exponents have no bounded value: nearly every assignment of
// one half would meet every one of the other, and the walk is quicker.
TEST(SplitSearchTest, GivesUpWhereManyValuesHaveNoBound) {
  const Rebus rebus("(a-b)^(c/d)=(e-f)^(g/h)");
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled);
  compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
  const std::optional<SplitSearch> search = SplitSearch::From(*compiled, rebus.letters.size());
  ASSERT_TRUE(search);
  EXPECT_FALSE(Found(*search, *compiled, DigitChoices::Free(rebus.letters.size(), 0)));
}

TEST(LinearSideSearchTest, FindsExactlyTheAcceptedCandidates) {
  for (const char* text : {
           "mon-ey=evil^(1/2)",
           "evil^(1/2)=mon-ey",
           "ab-c=d^(1/2)",
           "a^b+c=de-f+gh",
           "a/b*c=de+fa",
           "a,b*c=d-e",
           "10^308*a^b=c+d",
           "a^(1/3)=b-c",
           "ab^c=d+e+f-a",
       }) {
    ExpectSameSolutions<LinearSideSearch>(text);
    if (HasFatalFailure()) return;
  }
}

TEST(LinearSideSearchTest, TakesASumWithLettersOfItsOwnAgainstAnySide) {
  for (const char* text : {"a^b=c*d", "a^b=a+b", "a/b=c/d", "ab^c=1", "a/bc+d/ef+g/hi=j"}) {
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled) << text;
    EXPECT_FALSE(LinearSideSearch::From(*compiled, rebus.letters.size())) << "'" << text << "'";
  }
}

TEST(PowerColumnSearchTest, FindsEveryAcceptedCandidate) {
  for (const char* text : {
           "a^b=cde*f",   "ab^c=defg", "a*b=cd^ef",   "a^bc=d*e+f",     "a^b-c^d=ef",
           "ab^c=de^f",   "0^a+b^0=c", "a^0b=c0^d-e", "-a^b+c=d*e",     "(a+b)^c=de*f",
           "2^abcde=a",   "2^ab=cdef", "3^ab-c=defg", "1^abcdef+a^0=2", "ab*cd^2=efg",
           "abc=abc",     "=a^bc-d",   "*a^b+c=d*e",  "a=*b^c+d",       "ab^c-d=e-ed",
           "a^b-c1d=e*f", "ab^c=d0ed", "a^b+cd=dc-e",
       }) {
    ExpectSameSolutions<PowerColumnSearch, true, true>(text);
    if (HasFatalFailure()) return;
  }
}

// Decimals among the factors of the outer terms, compared as the fractions they write: terms of
// different decimal places, written digits and zeros, a group multiplied by a decimal, both
// decimal marks, a decimal against a whole number, powers beside them.
TEST(PowerColumnSearchTest, FindsEveryAcceptedCandidateWithDecimals) {
  for (const char* text : {
           "a,b*c=d,e",
           "a,bc*d=ef,g",
           "a*b,c-d=e,f",
           "a,b*c,d=e,fg",
           "-a,b*c+d=e,f*2",
           "0,5*ab=c",
           "a,b*c0=d",
           "a.b*c=d.e",
           "a,b*(c+d)=e,f",
           "ab*c=d,e*f,g",
           "a,b*c=de",
           "a^b*c,d=e,f",
           "a,b*c,d*e,f=g",
           "ab,c*d-e=f,g",
       }) {
    ExpectSameSolutions<PowerColumnSearch, true, true>(text);
    if (HasFatalFailure()) return;
  }
}

// Random sides of letters and written digits joined by + - * ^, as composed lines are, with
// zeros and long exponents.
TEST(PowerColumnSearchTest, FindsEveryAcceptedCandidateOfRandomPowers) {
  std::mt19937 random(DifferentialRandomStart());
  const std::string letters = "abcdef";
  std::uniform_int_distribution<int> factors(1, 4);
  std::uniform_int_distribution<int> length(1, 3);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
  const int runs = DifferentialIterations(30);
  for (int i = 0; i < runs; ++i) {
    std::string text;
    for (const char* side : {"=", ""}) {
      for (int f = factors(random); f > 0; --f) {
        const int joint = pick(random);
        if (!text.empty() && text.back() != '=') {
          text += joint < 40 ? '*' : joint < 70 ? '^' : joint < 85 ? '+' : '-';
        }
        for (int d = length(random); d > 0; --d) {
          text += pick(random) < 80 ? letters[letter(random)]
                                    : static_cast<char>('0' + pick(random) % 10);
        }
      }
      text += side;
    }
    if (LetterList(text).empty()) continue;
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    if (!compiled || !PowerColumnSearch::From(*compiled, rebus.letters.size())) continue;
    ExpectSameSolutions<PowerColumnSearch, true, true>(text);
    if (HasFatalFailure()) return;
  }
}

// The claim that picks the walk: two or more accepted among the counters whose highest letter
// has the first digit it may take.
TEST(PowerColumnSearchTest, TellsWhetherTheFirstTenthHoldsTwo) {
  for (const char* text :
       {"a^b+c=d+e*f", "a^b-c=d*e^f", "a^b=cd*e", "2^ab=cde*f", "a*b^c=d*e", "ab^c=de*a"}) {
    const Rebus rebus(text);
    const std::size_t n = rebus.letters.size();
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled) << text;
    compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
    const std::optional<PowerColumnSearch> search = PowerColumnSearch::From(*compiled, n);
    ASSERT_TRUE(search) << text;
    for (const bool lead_nil : {false, true}) {
      const LeadingZeroLetters rule =
          lead_nil ? FindLeadingZeroLetters(*compiled, n) : LeadingZeroLetters{};
      std::int64_t end = 1;
      for (std::size_t j = 1; j < n; ++j) end *= 10;
      if ((rule.nonzero >> (n - 1)) & 1) end *= 2;
      const std::vector<std::int64_t> accepted = AcceptedByTryingAll(*compiled, n, lead_nil);
      const auto first =
          std::count_if(accepted.begin(), accepted.end(), [&](auto c) { return c < end; });
      EXPECT_EQ(search->TwoAmongTheFirst(DigitChoices::Free(n, rule.nonzero)), first >= 2)
          << "'" << text << "', LeadNil " << lead_nil;
    }
  }
}

TEST(PowerColumnSearchTest, TakesOnlySumsProductsAndPowersOfWholeNumbersAndProductsOfDecimals) {
  for (const char* text :
       {"a^b=c/d", "a,b^c=d", "a^(b-c)=d", "a^b", "a^b=c^d=e", "a/0=b^c", "a^b^c=d",
        // decimals in a sum alone, in a group, as an exponent
        "a,b+c,d=e,f", "(a,b+c)*d=e", "a^b,c=d*e"}) {
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    if (!compiled) continue;
    EXPECT_FALSE(PowerColumnSearch::From(*compiled, rebus.letters.size())) << "'" << text << "'";
  }
}

// The search as a run binds it.
template <typename Search>
SlicedSolutions::Search Bound(CompiledRebus& rebus, const Search& search) {
  return [&rebus, search](const DigitChoices& choices, FoundSolutions& found) {
    search.Find(rebus, choices, found);
  };
}

// The first counter of the slice that `choices` give: the top letters with one digit each.
std::int64_t SliceFirst(const DigitChoices& choices, std::size_t letters) {
  std::int64_t first = 0;
  std::int64_t place = 1;
  for (std::size_t j = 0; j + 1 < letters; ++j) place *= 10;
  for (std::size_t j = letters; j-- > 0 && std::has_single_bit(choices.allowed[j]); place /= 10) {
    first += std::countr_zero(choices.allowed[j]) * place;
  }
  return first;
}

// The search as a run binds it; records where each slice it searches begins.
template <typename Search>
SlicedSolutions::Search Bound(CompiledRebus& rebus, const Search& search, std::size_t letters,
                              std::vector<std::int64_t>& firsts) {
  return [&rebus, search, letters, &firsts](const DigitChoices& choices, FoundSolutions& found) {
    firsts.push_back(SliceFirst(choices, letters));
    search.Find(rebus, choices, found);
  };
}

// Every candidate within `choices` from `from` on, in counter order.
std::vector<std::int64_t> CandidatesFrom(std::size_t letters, const DigitChoices& choices,
                                         std::int64_t from) {
  std::vector<std::int64_t> counters;
  const auto visit = [&](auto& self, std::size_t above, unsigned used,
                         std::int64_t counter) -> void {
    if (above == 0) {
      if (counter >= from) counters.push_back(counter);
      return;
    }
    std::int64_t place = 1;
    for (std::size_t j = 1; j < above; ++j) place *= 10;
    for (int digit = 0; digit <= 9; ++digit) {
      if ((used >> digit) & 1 || !((choices.allowed[above - 1] >> digit) & 1)) continue;
      self(self, above - 1, used | (1u << digit), counter + digit * place);
    }
  };
  visit(visit, letters, 0, 0);
  return counters;
}

// What a stream of slices hands out, asked for the counters below each of `positions` in turn
// and then for the rest. Every counter below a position comes before the next position is asked
// for; a slice is searched while the first position at or above its beginning is asked for (so
// that a stop met in its search comes before the report there), and none holds more than the
// bound. Where the stream says to try every candidate from a counter on, they are all taken.
std::vector<std::int64_t> Streamed(SlicedSolutions& solutions, std::size_t bound,
                                   const std::vector<std::int64_t>& positions,
                                   const std::vector<std::int64_t>& firsts, std::size_t letters,
                                   const DigitChoices& choices) {
  std::vector<std::int64_t> counters;
  EXPECT_EQ(solutions.Start(), SlicedSolutions::Step::kNoneBelow);
  std::vector<std::int64_t> asked = positions;
  asked.push_back(std::numeric_limits<std::int64_t>::max());
  std::int64_t settled = -1;
  std::size_t checked = firsts.size();
  for (const std::int64_t position : asked) {
    std::int64_t counter = 0;
    SlicedSolutions::Step step;
    while ((step = solutions.Next(position, counter)) == SlicedSolutions::Step::kFound) {
      EXPECT_LT(counter, position);
      counters.push_back(counter);
      EXPECT_LE(solutions.HeldCount(), bound);
    }
    if (step == SlicedSolutions::Step::kTryEach) {
      // Nothing held is handed out twice or left out.
      EXPECT_TRUE(counters.empty() || counter > counters.back());
      for (const std::int64_t tried : CandidatesFrom(letters, choices, counter)) {
        counters.push_back(tried);
      }
      return counters;
    }
    EXPECT_EQ(step, SlicedSolutions::Step::kNoneBelow);
    for (; checked < firsts.size(); ++checked) {
      EXPECT_GT(firsts[checked], settled);
      EXPECT_LE(firsts[checked], position);
    }
    settled = position;
  }
  return counters;
}

// Slice by slice, the stream gives exactly what one search of the whole range gives, in counter
// order, for few and for very many solutions (where it lists the candidates of dense slices),
// holding one slice at a time: at most max(limit, 720) counters.
template <typename Search>
void ExpectSlicedAsWhole(const std::string& prepared, bool lead_nil) {
  const Rebus rebus(prepared);
  const std::size_t n = rebus.letters.size();
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled) << prepared;
  const std::optional<Search> search = Search::From(*compiled, n);
  ASSERT_TRUE(search) << prepared;
  const LeadingZeroLetters rule =
      lead_nil ? FindLeadingZeroLetters(*compiled, n) : LeadingZeroLetters{};
  const DigitChoices choices = DigitChoices::Free(n, rule.nonzero);
  const std::optional<std::vector<std::int64_t>> whole = Found(*search, *compiled, choices);
  ASSERT_TRUE(whole) << prepared;
  std::vector<std::int64_t> accepted = Holding(*compiled, n, *whole);
  // Where the walk reports, as a run asks.
  std::vector<std::int64_t> positions;
  const ReportSchedule schedule(static_cast<int>(n));
  for (std::int64_t position = schedule.FirstAtOrAfter(1); position < schedule.End();
       position = schedule.FirstAtOrAfter(position + 1)) {
    positions.push_back(position);
  }
  for (const std::size_t limit : {std::size_t{0}, std::size_t{1000}, SlicedSolutions::kLimit}) {
    for (const std::int64_t steps : {std::int64_t{1}, std::int64_t{300}, SlicedSolutions::kSteps}) {
      std::vector<std::int64_t> firsts;
      SlicedSolutions solutions(Bound(*compiled, *search, n, firsts), n, choices, {}, limit, steps);
      const std::vector<std::int64_t> streamed =
          Streamed(solutions, std::max<std::size_t>(limit, 720), positions, firsts, n, choices);
      // Listed and tried candidates include every solution; the verdict keeps the same.
      ASSERT_EQ(Holding(*compiled, n, streamed), accepted)
          << "'" << prepared << "', LeadNil " << lead_nil << ", limit " << limit << ", steps "
          << steps;
    }
  }
}

TEST(SlicedSolutionsTest, GiveTheWholeSearchInCounterOrderOneBoundedSliceAtATime) {
  ExpectSlicedAsWhole<LinearSearch>("send+more=money", false);
  ExpectSlicedAsWhole<LinearSearch>("abcdefg=abcdefg", true);
  ExpectSlicedAsWhole<LinearSearch>("ab+cd=ef+gh", true);
  ExpectSlicedAsWhole<ColumnSearch>("ab*cd=cd*ab", false);
  ExpectSlicedAsWhole<NumberSideSearch>("ab*cd=efgh", true);
  ExpectSlicedAsWhole<QuotientSearch>("ab/cd=ef/gh", false);
  ExpectSlicedAsWhole<LinearSideSearch>("a^b+c=defg-a", false);
}

// The first counter of a run with 3,628,800 solutions comes after at most two slices' searches,
// not after the search of the whole range.
TEST(SlicedSolutionsTest, FirstCounterComesLongBeforeTheSearchEnds) {
  const Rebus rebus("abcdefghij=abcdefghij");
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled);
  const std::optional<LinearSearch> search = LinearSearch::From(*compiled, 10);
  ASSERT_TRUE(search);
  std::size_t found_so_far = 0;
  SlicedSolutions solutions(
      [&](const DigitChoices& choices, FoundSolutions& found) {
        search->Find(*compiled, choices, found);
        found_so_far += found.counters().size();
      },
      10, DigitChoices::Free(10, 0), {});
  ASSERT_EQ(solutions.Start(), SlicedSolutions::Step::kNoneBelow);
  std::int64_t counter = 0;
  ASSERT_EQ(solutions.Next(std::numeric_limits<std::int64_t>::max(), counter),
            SlicedSolutions::Step::kFound);
  EXPECT_EQ(counter, 123456789);
  EXPECT_LE(found_so_far, 2 * SlicedSolutions::kLimit);
}

// A search that takes long for many solutions (no column prunes before every letter is set) is
// ended after its allowed steps and its slice split, so that the first counter comes after a
// few bounded searches, long before the whole search would end; a quick search, or a long one
// with few solutions, is one search.
template <typename Search>
std::int64_t StepsBeforeFirst(const std::string& prepared, std::int64_t& whole_steps,
                              std::size_t& searches) {
  const Rebus rebus(prepared);
  const std::size_t n = rebus.letters.size();
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  EXPECT_TRUE(compiled) << prepared;
  const std::optional<Search> search = Search::From(*compiled, n);
  EXPECT_TRUE(search) << prepared;
  if (!search) return 0;
  FoundSolutions whole(kUnlimited);
  search->Find(*compiled, DigitChoices::Free(n, 0), whole);
  whole_steps = whole.steps();
  std::int64_t steps = 0;
  searches = 0;
  SlicedSolutions solutions(
      [&](const DigitChoices& choices, FoundSolutions& found) {
        search->Find(*compiled, choices, found);
        steps += found.steps();
        ++searches;
      },
      n, DigitChoices::Free(n, 0), {});
  EXPECT_EQ(solutions.Start(), SlicedSolutions::Step::kNoneBelow);
  std::int64_t counter = 0;
  EXPECT_EQ(solutions.Next(std::numeric_limits<std::int64_t>::max(), counter),
            SlicedSolutions::Step::kFound);
  return steps;
}

TEST(SlicedSolutionsTest, FirstCounterOfALongSearchComesAfterAFewBoundedSearches) {
  std::int64_t whole = 0;
  std::size_t searches = 0;
  const std::int64_t first =
      StepsBeforeFirst<PowerColumnSearch>("a*b+c*d=e*f+g*h+i-i", whole, searches);
  EXPECT_GT(whole, 20 * SlicedSolutions::kSteps);
  EXPECT_LT(first, whole / 5);
  EXPECT_GT(searches, 1u);
  StepsBeforeFirst<LinearSearch>("send+more=money", whole, searches);
  EXPECT_LT(whole, SlicedSolutions::kSteps);
  EXPECT_EQ(searches, 1u);
  // One solution.
  StepsBeforeFirst<QuotientSearch>("north/south=east/west", whole, searches);
  EXPECT_GT(whole, SlicedSolutions::kSteps);
  EXPECT_EQ(searches, 1u);
}

// A search given a time ends at the first look at the clock past it, unless it is then given
// more; in between it goes on as it would alone: the same counters in the same steps.
TEST(SearchTimeTest, SearchEndsPastItsTimeUnlessGivenMore) {
  const Rebus rebus("north/south=east/west");
  const std::size_t n = rebus.letters.size();
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled);
  const std::optional<QuotientSearch> search = QuotientSearch::From(*compiled, n);
  ASSERT_TRUE(search);
  const DigitChoices choices = DigitChoices::Free(n, 0);
  FoundSolutions alone(kUnlimited);
  search->Find(*compiled, choices, alone);
  ASSERT_GT(alone.steps(), 4 * FoundSolutions::kStepsBetweenClockReads);

  const FoundSolutions::Clock::time_point past = FoundSolutions::Clock::now();
  FoundSolutions ended(kUnlimited);
  ended.EndBy(past);
  search->Find(*compiled, choices, ended);
  EXPECT_EQ(ended.ending(), FoundSolutions::Ending::kPastTime);
  // A few more as the search unwinds.
  EXPECT_LT(ended.steps(), 2 * FoundSolutions::kStepsBetweenClockReads);

  int asked = 0;
  FoundSolutions given_more(kUnlimited);
  given_more.EndBy(past, [&](std::optional<double>) {
    ++asked;
    return FoundSolutions::Clock::now() + std::chrono::hours(1);
  });
  search->Find(*compiled, choices, given_more);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(given_more.ending(), FoundSolutions::Ending::kComplete);
  EXPECT_EQ(given_more.counters(), alone.counters());
  EXPECT_EQ(given_more.steps(), alone.steps());

  // The steps allowed still end a long search for many solutions between the clock's looks.
  const Rebus many("a*b+c*d=e*f+g*h+i-i");
  std::optional<CompiledRebus> products =
      CompiledRebus::Compile(many.text, many.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(products);
  products->CompareExactly(ExactEquality(many.text, many.letters));
  const std::optional<PowerColumnSearch> columns = PowerColumnSearch::From(*products, 9);
  ASSERT_TRUE(columns);
  for (const bool timed : {false, true}) {
    FoundSolutions found(kUnlimited);
    found.Clear(kUnlimited, 1000, 10);
    if (timed) found.EndBy(FoundSolutions::Clock::now() + std::chrono::hours(1));
    columns->Find(*products, DigitChoices::Free(9, 0), found);
    EXPECT_EQ(found.ending(), FoundSolutions::Ending::kTooLong) << timed;
    EXPECT_EQ(found.counters().size(), 10u) << timed;
  }
}

// A stream whose first search runs past its time says so before handing anything out; given
// more time then, it hands out what it would without one.
TEST(SearchTimeTest, StreamSaysItRanPastItsTimeBeforeHandingOutAnything) {
  const Rebus rebus("north/south=east/west");
  const std::size_t n = rebus.letters.size();
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled);
  const std::optional<QuotientSearch> search = QuotientSearch::From(*compiled, n);
  ASSERT_TRUE(search);
  const DigitChoices choices = DigitChoices::Free(n, 0);
  SlicedSolutions ended(Bound(*compiled, *search), n, choices, {});
  EXPECT_EQ(ended.Start(FoundSolutions::Clock::now()), SlicedSolutions::Step::kPastTime);
  EXPECT_EQ(ended.HeldCount(), 0u);

  SlicedSolutions given_more(Bound(*compiled, *search), n, choices, {});
  ASSERT_EQ(given_more.Start(FoundSolutions::Clock::now(),
                             [](std::optional<double>) {
                               return FoundSolutions::Clock::now() + std::chrono::hours(1);
                             }),
            SlicedSolutions::Step::kNoneBelow);
  std::vector<std::int64_t> counters;
  std::int64_t counter = 0;
  while (given_more.Next(std::numeric_limits<std::int64_t>::max(), counter) ==
         SlicedSolutions::Step::kFound) {
    counters.push_back(counter);
  }
  EXPECT_EQ(counters, *Found(*search, *compiled, choices));
}

// Once the searches have taken as long as the walk would, the slices not yet searched are left
// to be tried candidate by candidate, from the first of them on; every counter below it has been
// handed out.
TEST(SearchTimeTest, StreamHandsTheRestOverOnceTheWalkWouldBeQuicker) {
  const Rebus rebus("a*b+c*d=e*f+g*h+i-i");
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled);
  compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
  const std::optional<PowerColumnSearch> search = PowerColumnSearch::From(*compiled, 9);
  ASSERT_TRUE(search);
  const DigitChoices choices = DigitChoices::Free(9, 0);
  std::vector<std::int64_t> expected = *Found(*search, *compiled, choices);
  FoundSolutions::Clock::time_point walk_done =
      FoundSolutions::Clock::now() + std::chrono::hours(1);
  SlicedSolutions solutions(Bound(*compiled, *search), 9, choices, {}, 0);
  ASSERT_EQ(solutions.Start(FoundSolutions::Clock::now(),
                            [&](std::optional<double>) { return walk_done; }),
            SlicedSolutions::Step::kNoneBelow);
  std::vector<std::int64_t> handed;
  std::int64_t counter = 0;
  // A few slices, then the walk would be done.
  for (int i = 0; i < 3000 && solutions.Next(std::numeric_limits<std::int64_t>::max(), counter) ==
                                  SlicedSolutions::Step::kFound;
       ++i) {
    handed.push_back(counter);
  }
  ASSERT_FALSE(handed.empty());
  walk_done = FoundSolutions::Clock::now();
  SlicedSolutions::Step step;
  while ((step = solutions.Next(std::numeric_limits<std::int64_t>::max(), counter)) ==
         SlicedSolutions::Step::kFound) {
    handed.push_back(counter);
  }
  ASSERT_EQ(step, SlicedSolutions::Step::kTryEach);
  EXPECT_GT(counter, handed.back());
  std::erase_if(expected, [&](std::int64_t found) { return found >= counter; });
  EXPECT_EQ(handed, expected);
}

// The walk's time is looked at in the middle of a search, which then goes on: the look must
// leave the rebus as it found it, for every search that a run may race against the walk, and is
// given the share of the search behind it.
TEST(SearchTimeTest, LookingAtTheWalksTimeInTheMiddleOfASearchChangesNothing) {
  const auto expect_unchanged = [](const std::string& text, const auto& from) {
    const Rebus rebus(text);
    const std::size_t n = rebus.letters.size();
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled) << text;
    compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
    const auto search = from(*compiled, n);
    ASSERT_TRUE(search) << text;
    const DigitChoices choices = DigitChoices::Free(n, 0);
    const std::optional<std::vector<std::int64_t>> alone = Found(*search, *compiled, choices);
    ASSERT_TRUE(alone) << text;
    int looks = 0;
    std::optional<double> share;
    FoundSolutions found(kUnlimited);
    found.EndBy(FoundSolutions::Clock::now(), [&](std::optional<double> share_done) {
      ++looks;
      share = share_done;
      EXPECT_GT(EstimatedWalkTime(*compiled, n).count(), 0) << text;
      return FoundSolutions::Clock::now() + std::chrono::hours(1);
    });
    search->Find(*compiled, choices, found);
    EXPECT_EQ(looks, 1) << text;
    // Looked at in the middle, each is partly through, by the share it keeps.
    ASSERT_TRUE(share) << text;
    EXPECT_GT(*share, 0) << text;
    EXPECT_LT(*share, 1) << text;
    EXPECT_EQ(found.ending(), FoundSolutions::Ending::kComplete) << text;
    std::vector<std::int64_t> counters = found.counters();
    std::sort(counters.begin(), counters.end());
    EXPECT_EQ(counters, *alone) << text;
    EXPECT_EQ(Holding(*compiled, n, counters), AcceptedByTryingAll(*compiled, n, false)) << text;
  };
  expect_unchanged("abcd/e=fgh", NumberSideSearch::From);
  expect_unchanged("ab/c+de/f=ghi", LinearSideSearch::From);
  expect_unchanged("north/south=east/west", QuotientSearch::From);
  expect_unchanged("abc*de=fghi", ColumnSearch::From);
  expect_unchanged("ab^c+d^e=fgh", PowerColumnSearch::From);
}

// The share behind a search whose branches are alike is the share of its leaves before the one
// under way, at every leaf of a search of 4, 3 and 2 options by level.
TEST(SearchShareTest, IsTheShareOfTheLeavesBehindWhereBranchesAreAlike) {
  constexpr std::array<int, 3> kOptions{4, 3, 2};
  SearchShare share;
  int leaves = 0;
  const auto search = [&](const auto& self, std::size_t level) -> void {
    if (level == kOptions.size()) {
      EXPECT_DOUBLE_EQ(share.Done(), leaves / 24.0) << leaves;
      ++leaves;
      return;
    }
    share.Enter(level, kOptions[level]);
    for (int option = 0; option < kOptions[level]; ++option) {
      share.Took(level);
      self(self, level + 1);
    }
    share.Left(level);
  };
  EXPECT_EQ(share.Done(), 0);
  search(search, 0);
  EXPECT_EQ(leaves, 24);
}

// A stop request ends the stream at the next search, after the slice it holds.
TEST(SlicedSolutionsTest, StopRequestEndsTheNextSearch) {
  const Rebus rebus("abcdefgh=abcdefgh");
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled);
  const std::optional<LinearSearch> search = LinearSearch::From(*compiled, 8);
  ASSERT_TRUE(search);
  std::stop_source stop;
  std::vector<std::int64_t> firsts;
  SlicedSolutions solutions(Bound(*compiled, *search, 8, firsts), 8, DigitChoices::Free(8, 0),
                            stop.get_token(), 0);
  ASSERT_EQ(solutions.Start(), SlicedSolutions::Step::kNoneBelow);
  stop.request_stop();
  std::int64_t counter = 0;
  std::size_t handed = 0;
  SlicedSolutions::Step step;
  while ((step = solutions.Next(std::numeric_limits<std::int64_t>::max(), counter)) ==
         SlicedSolutions::Step::kFound) {
    ++handed;
  }
  EXPECT_EQ(step, SlicedSolutions::Step::kStopped);
  EXPECT_LE(handed, 720u);
}

// A search that cannot list a slice: before anything was handed out the stream says so (the run
// walks); later, that slice's candidates are all listed, and the verdict sorts them.
TEST(SlicedSolutionsTest, SlicesThatTheSearchCannotListAreListedWhole) {
  const Rebus rebus("ab+cd=efg");
  const std::size_t n = rebus.letters.size();
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled);
  const std::optional<LinearSearch> search = LinearSearch::From(*compiled, n);
  ASSERT_TRUE(search);
  const DigitChoices choices = DigitChoices::Free(n, 0);
  const std::size_t top = n - 1;
  // Gives up on the slices whose top letter is 3, or on everything.
  const auto giving_up = [&](bool always) -> SlicedSolutions::Search {
    return [&, always](const DigitChoices& slice, FoundSolutions& found) {
      if (always || slice.allowed[top] == 1u << 3) return found.GiveUp();
      search->Find(*compiled, slice, found);
    };
  };
  SlicedSolutions refused(giving_up(true), n, choices, {}, 0);
  EXPECT_EQ(refused.Start(), SlicedSolutions::Step::kGaveUp);

  std::vector<std::int64_t> expected = WithDigit(AcceptedByTryingAll(*compiled, n, false), top, 3);
  std::vector<std::int64_t> others = *Found(*search, *compiled, choices);
  std::erase_if(others, [](std::int64_t counter) { return counter / 1000000 == 3; });
  std::vector<std::int64_t> listed;
  SlicedSolutions solutions(giving_up(false), n, choices, {}, 0);
  for (const std::int64_t counter : Streamed(solutions, 720, {}, {}, n, choices)) {
    (counter / 1000000 == 3 ? listed : others).push_back(counter);
  }
  // Every candidate with the top letter at 3: 9 * 8 * 7 * 6 * 5 * 4.
  EXPECT_EQ(listed.size(), 60480u);
  EXPECT_EQ(Holding(*compiled, n, listed), expected);
}

// Every search looks at the stop request on every step: a search asked to stop ends at once
// with what it has (nothing here), while the same search left alone finds its solutions.
template <typename Search>
void ExpectStopsAtOnce(const std::string& prepared) {
  const Rebus rebus(prepared);
  const std::size_t n = rebus.letters.size();
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled) << prepared;
  const std::optional<Search> search = Search::From(*compiled, n);
  ASSERT_TRUE(search) << prepared;
  const DigitChoices choices = DigitChoices::Free(n, 0);
  FoundSolutions alone(kUnlimited);
  search->Find(*compiled, choices, alone);
  EXPECT_FALSE(alone.counters().empty()) << prepared;
  std::stop_source stop;
  stop.request_stop();
  FoundSolutions stopped(kUnlimited, stop.get_token());
  search->Find(*compiled, choices, stopped);
  EXPECT_TRUE(stopped.counters().empty()) << prepared;
  EXPECT_EQ(stopped.ending(), FoundSolutions::Ending::kStopped) << prepared;
}

TEST(SearchStopTest, SearchesStopWhenAsked) {
  ExpectStopsAtOnce<LinearSearch>("send+more=money");
  ExpectStopsAtOnce<NumberSideSearch>("ab^c=def");
  ExpectStopsAtOnce<ColumnSearch>("two*two=square");
  ExpectStopsAtOnce<QuotientSearch>("a/bc+d/ef+g/hi=1");
  ExpectStopsAtOnce<LinearSideSearch>("mon-ey=evil^(1/2)");
  ExpectStopsAtOnce<PowerColumnSearch>("a^b=cde*f");
}

}  // namespace
}  // namespace tsifroslov
