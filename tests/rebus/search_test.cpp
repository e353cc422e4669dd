// SPDX-License-Identifier: GPL-3.0-or-later
// The searches that replace the walk for some shapes, against trying every candidate on the
// compiled rebus (itself proven against the literal path): exactly the same solutions.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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
#include "rebus/search/held_solutions.h"
#include "rebus/search/leading_zero_letters.h"
#include "rebus/search/linear_search.h"
#include "rebus/search/linear_side_search.h"
#include "rebus/search/number_side_search.h"
#include "rebus/search/power_column_search.h"
#include "rebus/search/quotient_search.h"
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

std::vector<std::int64_t> Solutions(const LinearSearch& search, CompiledRebus&,
                                    std::uint16_t nonzero) {
  return search.Solutions(nonzero);
}
std::vector<std::int64_t> Solutions(const NumberSideSearch& search, CompiledRebus& rebus,
                                    std::uint16_t nonzero) {
  return search.Solutions(rebus, nonzero);
}

std::vector<std::int64_t> Solutions(const ColumnSearch& search, CompiledRebus& rebus,
                                    std::uint16_t nonzero) {
  return search.Solutions(rebus, nonzero);
}

std::vector<std::int64_t> Solutions(const QuotientSearch& search, CompiledRebus&,
                                    std::uint16_t nonzero) {
  return search.Solutions(nonzero);
}

std::vector<std::int64_t> Solutions(const LinearSideSearch& search, CompiledRebus& rebus,
                                    std::uint16_t nonzero) {
  return search.Solutions(rebus, nonzero);
}

std::vector<std::int64_t> Solutions(const PowerColumnSearch& search, CompiledRebus&,
                                    std::uint16_t nonzero) {
  return search.Solutions(nonzero);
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

// Exactly the accepted candidates; with `superset`, a superset that the verdict narrows to them.
// With `exact`, the rebus is judged by the exact verdict.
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
    std::vector<std::int64_t> found = rule.refuses_all
                                          ? std::vector<std::int64_t>{}
                                          : Solutions(*search, *compiled, rule.nonzero);
    const std::vector<std::int64_t> accepted = AcceptedByTryingAll(*compiled, n, lead_nil);
    if (found.size() > kMaxHeldSolutions) {
      // The search gave up, and the run walks: only right when there are that many.
      ASSERT_GT(accepted.size(), superset ? 0 : kMaxHeldSolutions) << prepared;
      continue;
    }
    if constexpr (superset) found = Holding(*compiled, n, std::move(found));
    ASSERT_EQ(found, accepted) << "'" << prepared << "', LeadNil " << lead_nil;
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

TEST(NumberSideSearchTest, FindsExactlyTheAcceptedCandidates) {
  for (const char* text : {
           "two*two=square", "square=two*two",    "ab*c=dea",     "ab*ab=cdb", "a*b*c=d0e",
           "abc*d=0efa",     "ab*cd-e=fghi",      "a*b=c",        "ab*ba=cc",  "(a+b)*(c+d)=ef",
           "abcd*ef=gh",     "ab*cd=e000000000f", "ab^c+d^e=fgh", "a/b+c/d=e", "ab/c=de",
           "efg=a^b-c/d",    "a^(1/2)+b=cd",      "a,b*c=de",     "a/0+b=c",
       }) {
    ExpectSameSolutions<NumberSideSearch>(text);
    if (HasFatalFailure()) return;
  }
}

TEST(NumberSideSearchTest, TakesOnlyShapesWithLettersOfTheNumberAlone) {
  for (const char* text : {"ab*c=ab", "ab*c=d,e", "ab*c=-de", "ab*c=", "ab*c=1234567890123456d"}) {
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
       }) {
    ExpectSameSolutions<QuotientSearch, true>(text);
    if (HasFatalFailure()) return;
  }
}

TEST(QuotientSearchTest, TakesOnlySumsOfQuotientsWhoseDivisorsCannotBeZero) {
  for (const char* text :
       {"ab/c=de/fg", "ab/cd=e/0f", "ab/cd=e/00", "a/b/cd=e/fg", "a,b/cd=e/fg", "(a)/bc=d/ef",
        "abcdefgh/ij=abcdefgh/ij000000", "a*b/cd=e/fg", "a/bb=c/dd", "ab+cd=ef", "a--b/cd=e"}) {
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    ASSERT_TRUE(compiled) << text;
    EXPECT_FALSE(QuotientSearch::From(*compiled, rebus.letters.size())) << "'" << text << "'";
  }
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
  for (const char* text : {"a^b=c*d", "a^b=a+b", "a/b=c/d", "ab^c=1"}) {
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
        if (f > 0 && !text.empty() && text.back() != '=') {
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

// The claim that picks the walk: two or more accepted among the counters below the first
// digit the highest letter may take.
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
      EXPECT_EQ(search->TwoAmongTheFirst(rule.nonzero), first >= 2)
          << "'" << text << "', LeadNil " << lead_nil;
    }
  }
}

TEST(PowerColumnSearchTest, TakesOnlyWholeSumsProductsAndPowers) {
  for (const char* text :
       {"a^b=c/d", "a,b^c=d", "a^(b-c)=d", "a^b", "a^b=c^d=e", "a/0=b^c", "a^b^c=d"}) {
    const Rebus rebus(text);
    std::optional<CompiledRebus> compiled =
        CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
    if (!compiled) continue;
    EXPECT_FALSE(PowerColumnSearch::From(*compiled, rebus.letters.size())) << "'" << text << "'";
  }
}

TEST(PowerColumnSearchTest, StopsWhenAsked) {
  const Rebus rebus("a^b=cde*f");
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled);
  const std::optional<PowerColumnSearch> search =
      PowerColumnSearch::From(*compiled, rebus.letters.size());
  ASSERT_TRUE(search);
  EXPECT_FALSE(search->Solutions(0).empty());
  std::stop_source stop;
  stop.request_stop();
  EXPECT_TRUE(search->Solutions(0, stop.get_token()).empty());
}

// The searches that evaluate the rebus on every step look at the stop request on every step:
// a search asked to stop ends at once with what it has (nothing here), while the same search
// left alone finds its solutions.
template <typename Search>
void ExpectStopsAtOnce(const std::string& prepared) {
  const Rebus rebus(prepared);
  const std::size_t n = rebus.letters.size();
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  ASSERT_TRUE(compiled) << prepared;
  const std::optional<Search> search = Search::From(*compiled, n);
  ASSERT_TRUE(search) << prepared;
  EXPECT_FALSE(search->Solutions(*compiled, 0).empty()) << prepared;
  std::stop_source stop;
  stop.request_stop();
  EXPECT_TRUE(search->Solutions(*compiled, 0, stop.get_token()).empty()) << prepared;
}

TEST(SearchStopTest, SearchesThatEvaluateEveryStepStopWhenAsked) {
  ExpectStopsAtOnce<NumberSideSearch>("ab^c=def");
  ExpectStopsAtOnce<ColumnSearch>("two*two=square");
  ExpectStopsAtOnce<LinearSideSearch>("mon-ey=evil^(1/2)");
}

}  // namespace
}  // namespace tsifroslov
