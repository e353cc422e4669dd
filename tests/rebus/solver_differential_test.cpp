// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "differential_settings.h"
#include "rebus/compiled/compiled_rebus.h"
#include "rebus/digit_walk.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/run_control.h"
#include "rebus/search/progress_reporter.h"
#include "rebus/search/report_schedule.h"
#include "rebus/search/search_run.h"
#include "rebus/search/sparse_walk.h"
#include "rebus/solver.h"
#include "rebus/solver_output.h"
#include "rebus/text_routines.h"
#include "support/rebus_candidates.h"
#include "support/recording_output.h"
#include "support/value_rebuses.h"

namespace tsifroslov {
namespace {

using Solve = RunOutcome (*)(const std::string&, bool, TEvaluator&, SolverOutput&,
                             const RunControl&);

// How the output takes the solutions: as lines, or as the counters of their digits.
enum class Taken { kLines, kCounters };

std::vector<std::string> Run(Solve solve, const std::string& text, bool lead_nil,
                             int stop_at_report, Equality equality, std::int64_t spacing,
                             Taken taken = Taken::kLines) {
  RecordingOutput output;
  output.spacing = spacing;
  if (taken == Taken::kCounters) output.counter_lines.emplace(text);
  // Asks the run to stop at report number `stop_at_report`, counted from 0.
  std::stop_source stop;
  int reports = 0;
  output.on_progress = [&](std::int64_t) {
    if (reports++ == stop_at_report) stop.request_stop();
  };
  RunControl control;
  control.stop = stop.get_token();
  control.format_elapsed = [](std::chrono::milliseconds) { return std::string("T"); };
  control.equality = equality;
  const RunOutcome outcome = solve(text, lead_nil, EnsureSharedEvaluator(), output, control);
  // The outcome joins the calls, so that the two paths must agree on it too.
  output.calls.push_back("outcome " + std::to_string(static_cast<int>(outcome.ending)) + " " +
                         std::to_string(outcome.count) + " " + outcome.refusal);
  return output.calls;
}

// With both comparisons of the sides: exact and by the doubles. The run also hands its solutions
// over as counters, in the same calls: their lines are the literal run's.
void ExpectSameRun(const std::string& text, bool lead_nil, int stop_at_report = -1,
                   std::int64_t spacing = SolverOutput::kEveryProgressReport) {
  for (const Equality equality : {Equality::kExact, Equality::kDouble}) {
    const std::vector<std::string> literal =
        Run(SolveRebusLiteral, text, lead_nil, stop_at_report, equality, spacing);
    for (const Taken taken : {Taken::kLines, Taken::kCounters}) {
      const std::vector<std::string> compiled =
          Run(SolveRebus, text, lead_nil, stop_at_report, equality, spacing, taken);
      ASSERT_EQ(compiled, literal)
          << "rebus '" << text << "', LeadNil " << lead_nil << ", stop at report " << stop_at_report
          << ", spacing " << spacing << ", " << (equality == Equality::kExact ? "exact" : "double")
          << (taken == Taken::kCounters ? ", counters" : ", lines");
    }
  }
}

// The literal run hands its solutions over as counters in the calls in which it hands over their
// lines, as every other path must (`ExpectSameRun`).
TEST(SolverDifferentialTest, TheLiteralRunHandsOverCountersOfItsLines) {
  struct Case {
    const char* rebus;
    bool lead_nil;
    int stop_at_report;
  };
  // Each lists lines: Latin capitals, Cyrillic letters, bytes that are not UTF-8, decimal
  // marks, written digits, the leading-zero rule and a stop part-way.
  const Case cases[] = {
      {"a+b=c", false, -1},           {"AB*C=DEA", true, -1},         {"Аб+в=аг", true, -1},
      {"\xD0+a=\xB0\xB0", false, -1}, {"\xFFx+y=\xFFy+x", false, -1}, {"a,b*2=c.d", false, -1},
      {"1a+b=c0", true, -1},          {"ab+c=de", true, -1},          {"a/b=c", true, -1},
      {"abc+de=de+abc", false, 3},    {"abc+de=de+abc", true, -1},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines =
        tsifroslov::Run(SolveRebusLiteral, c.rebus, c.lead_nil, c.stop_at_report, Equality::kExact,
                        SolverOutput::kEveryProgressReport);
    const std::vector<std::string> counters =
        tsifroslov::Run(SolveRebusLiteral, c.rebus, c.lead_nil, c.stop_at_report, Equality::kExact,
                        SolverOutput::kEveryProgressReport, Taken::kCounters);
    EXPECT_EQ(counters, lines) << c.rebus << ", LeadNil " << c.lead_nil;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& call) {
      return call.starts_with("AddResult(");
    })) << c.rebus;
    ExpectSameRun(c.rebus, c.lead_nil, c.stop_at_report);
    if (HasFatalFailure()) return;
  }
}

// A random sum of whole numbers on each side: letters, written digits, signs, empty sides.
std::string RandomLinearRebus(std::mt19937& random, const std::string& letters) {
  std::uniform_int_distribution<int> terms(0, 3);
  std::uniform_int_distribution<int> digits(1, 4);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
  std::uniform_int_distribution<int> written('0', '9');
  const auto side = [&] {
    std::string text;
    for (int t = terms(random); t > 0; --t) {
      if (!text.empty() || pick(random) < 20) text += pick(random) < 60 ? '+' : '-';
      for (int d = digits(random); d > 0; --d) {
        text += pick(random) < 85 ? letters[letter(random)] : static_cast<char>(written(random));
      }
    }
    return text;
  };
  std::string left = side();
  return left + '=' + side();
}

TEST(SolverDifferentialTest, WholeRunsMakeTheSameCallsAsTheLiteralRun) {
  const std::vector<std::string> rebuses = {
      "a+b=c",
      "A + B = C",
      "ab=ba",
      "a=a",
      "=a",
      "a/b=a",
      "0a=a",
      "AB=ab",
      "Аб=аб",
      "ab",
      "a=b=c",
      "2+2=4",
      "abcdefghijk=a",
      "ab+cd=efg",
      "ab*c=dea",
      "a^b=ca",
      "a,b+c.d=e",
      "(a+b)*c=dd",
      "a-b-c=-d",
      "a1b=c2",
      "10^308+a0^308=b",
      "(a)b=c",
      "abc/0=abc",
      "a^(0-b)=c",
      "ab^c=bac",
      "12345678901234567890a=b",
      "a=((b))",
      "X+1=Y",
      "a+b+c+d=ef",
      ",a+,b=,c",
      "a/b=,3333333333333333",
      ",a^999=,b^999",
      "abc^(1/3)=d",
      "a/b+c/d=1",
      "a^(b/c)=d",
      "a^(1/2)*b^(1/2)=c",
  };
  for (const std::string& text : rebuses) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(SolverDifferentialTest, StopRequestsEndBothRunsAtTheSameReport) {
  for (const int stop_at : {0, 1, 5, 37}) {
    ExpectSameRun("ab+cd=efa", true, stop_at);
    ExpectSameRun("abcde=edcba", false, stop_at);
    ExpectSameRun("ab*c=dea", false, stop_at);
    ExpectSameRun("ab*c=d*ea", true, stop_at);
    ExpectSameRun("a^b-c=d/e", true, stop_at);
    if (HasFatalFailure()) return;
  }
}

TEST(SolverDifferentialTest, RandomSmallRebusesMakeTheSameCalls) {
  std::mt19937 random(DifferentialRandomStart());
  const std::string alphabet = "abcd0123+-*/^().,";
  std::uniform_int_distribution<std::size_t> character(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 7);
  const int runs = DifferentialIterations(150);
  for (int i = 0; i < runs; ++i) {
    std::string text;
    for (int k = length(random); k > 0; --k) text += alphabet[character(random)];
    text += '=';
    for (int k = length(random); k > 0; --k) text += alphabet[character(random)];
    ExpectSameRun(text, i % 2 == 0);
    if (HasFatalFailure()) return;
  }
}

TEST(SolverDifferentialTest, SumsMakeTheSameCallsAsTheLiteralRun) {
  const std::vector<std::string> rebuses = {
      "ab+ba=cc",      "abc-cba=ddd", "a+b+c+d+e=f",   "ab-c=-de",    "-a+bc=0d", "ab+cd=ab",
      "abcd=dcba",     "a+a+a=bc",    "10a+b=cd",      "0a+b=c",      "=ab-ab",   "ab=ab",
      "a-b-c-d=e",     "abc+de=fbc",  "ab+ab+ab=cab",  "AB+CD=EFG",   "a+b=b+c",  "999+a=bcde",
      "a+b+c=a+b+c+d", "(a-(b+c))=d", "abcdef=abcdef", "ab+cd+e=100",
  };
  for (const std::string& text : rebuses) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(SolverDifferentialTest, ExpressionsEqualToOneNumberMakeTheSameCallsAsTheLiteralRun) {
  for (const char* text : {"ab*c=dea", "dea=ab*c", "ab*ab=cdb", "a*b=c", "AB*2=CDB", "0a*b=cd",
                           "a*b*c=1d", "(a+b)*c=ad", "a*b=00c", "ab*ba=c", "a^b=cd", "ab/c=d",
                           "a/b+c/d=e", "a^(1/2)=b", "a,b*c=de", "10^308*a^b=c",
                           // Powers, with more letters than the power search outruns.
                           "ab^c+d^e=fa"}) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(SolverDifferentialTest, IntegerProductsMakeTheSameCallsAsTheLiteralRun) {
  for (const char* text : {"ab*c=d*ea", "a*b-c*d=e", "(a+b)*c=d*(e-a)", "ab*ba=cd*dc", "0a*b=c*d",
                           "-a*b=-(c*d)", "a*b=c*d", "2*ab=c*3"}) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(SolverDifferentialTest, QuotientsMakeTheSameCallsAsTheLiteralRun) {
  for (const char* text : {"ab/cd=e/ba", "a/bc=b/ca", "AB/BA=CD/DC", "a/bc=d/e0", "0a/bc=d/ea",
                           "ab/cd=ab/cd", "a/bc+d/ea=1", "-a/bc+d=e/cb", "1-a/bc=d/ce"}) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
}

// Rebuses judged by values whose exact sides are compared as fractions first, with both
// comparisons of the sides (the double one must not use them).
TEST(SolverDifferentialTest, FractionsPowersAndRootsMakeTheSameCallsAsTheLiteralRun) {
  for (const char* text :
       {"a/b+c^d=e/c",    "a/b=c,d*a",       "a.b/c=d,e/a",  "a/(b-c)=d/a",     "a/(b-b)+c=d*d",
        "(0-a)^b=c/d",    "(0-a)^(1/b)=c*a", "a^(1/b)=c/a",  "ab^(1/2)=c*a",    "a^(b/2)=c/d",
        "a^(0-b)=1/c",    "0^(a-b)=c*c",     "9^abc=d/d",    "1^abc=a/b",       "(0-1)^abc=a/b",
        "a,b^c=d,e/a",    "(a/b)^c=d/a",     "a/b-c/d=e/10", "a/b+c^d=e/f+a^b", "a^b/c-d=e^f/c+a",
        "-a,b/c^d=e/f-a", "a/b^c=a*d-e"}) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
}

// Roots whose exact values the pre-check finds with integers, and roots without a rational value,
// where the exact verdict compares the doubles: every kind of candidate in whole runs.
TEST(SolverDifferentialTest, RootsMakeTheSameCallsAsTheLiteralRun) {
  for (const char* text : {"a^(1/b)*c=de", "a^(1/b)+c^(1/d)=e", "ab^(1/c)+d=e^(1/b)",
                           "0*a^(1/b)+c=d", "a/b^(1/c)=d-e", "(a^(1/b))^c=d", "a^(2/4)=b-c",
                           "a^(1/b)-c^(1/d)=e-e", "(a/b)^(1/c)=d/e", "a,b^(1/c)=d,e"}) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
  ExpectSameRun("a^(1/b)+c=d^(1/e)+f", true);
  // A term of four letters kept by its digits, failing for a negative base under a fraction.
  ExpectSameRun("(a-b)^(c/d)=e-a", false);
}

// Products of numbers and of groups of whole numbers beside roots, on sides of several terms:
// the pre-check's kept sums and the enclosures' kept terms over whole walks.
TEST(SolverDifferentialTest, ProductsOfGroupsBesideRootsMakeTheSameCallsAsTheLiteralRun) {
  for (const char* text :
       {"(a-bc)*d+e^(1/b)=ad/c-e", "-(a-b)*c=d^(1/a)-(c-d)/e", "(a-(b-c))*d/(e-a)=b^(1/e)",
        "(ab-cd)*e-a^(1/c)=(e-a)*bc", "ab*c+d/e-a^(1/b)=ba*c-e/d+d",
        // roots of low letters, whose enclosures over the blocks are kept by their ends
        "ab*cca-(ad-cef)*dac-f^(1/b)=c/e+cf*abf", "a^(1/b)-b*cad+b=(ea-fe)/baa",
        "a*fd-a/c-a=ed^(1/c)-f*cb+ea^(1/a)"}) {
    ExpectSameRun(text, true);
    if (HasFatalFailure()) return;
  }
  ExpectSameRun("(a-b)*c-d^(1/e)=a/e-(d-c)", false, -1, SolverOutput::kLastProgressReportOnly);
}

TEST(SolverDifferentialTest, SumsAgainstAnySideMakeTheSameCallsAsTheLiteralRun) {
  for (const char* text :
       {"ab-c=d^(1/2)", "a^b=cd-e", "a/b-c=d+e", "a,b*c=d-a", "0a^b=c+d", "a^(1/2)+b=c-d"}) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(SolverDifferentialTest, WholePowersMakeTheSameCallsAsTheLiteralRun) {
  // The last two are walked: no side is a number or holds a sum, and the window of `ab^c`
  // rules out nearly every block.
  for (const char* text :
       {"a^b=cd*e", "ab^c=d*e", "a*b=c^de", "a^b*c=d^e", "0^a+b^0=c*d", "a^0b=c*d-e", "-a^b+c=d*e",
        "a^bc=d*a-e", "ab*c=d^e", "2^ab=cde*f", "ab^c=de^f", "ab^c=d^e+f"}) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
  for (const int stop_at : {0, 3, 17}) {
    ExpectSameRun("a^b=cd*e", true, stop_at);
    if (HasFatalFailure()) return;
  }
}

// Groups that are signed sums of whole numbers, read as whole pieces of the quotients where the
// exact sides are compared unchecked: divisors that are 0 (the dividend stays), -0 or negative,
// groups as dividends and first factors, under a minus sign, nested, in 64 and 128 bits.
TEST(SolverDifferentialTest, QuotientsOfGroupsMakeTheSameCallsAsTheLiteralRun) {
  for (const char* text :
       {"a/(b-c)=d/a", "(a-b)/(c-d)=(d-a)/(b-c)", "a/(b-c)+d=e/(c-b)+a", "-(a-b)/(c-d)=e-a",
        "(a-(b-c))/(d+e-9)=a-(b-e)", "(a,-b)/(c-d,)=(b-a)*(d-c)", "ab/(c-d)+cd/(a-b)=e",
        "(a-b)*(c-d)/(e-a)=b-c", "(a-b)=c/(d-d)",
        "a1234567890/(b12345678-c)=d1234567890/(e1234567-a)"}) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
  ExpectSameRun("(a-b)/(c-d)=(d-a)/(b-c)", true, 7);
}

// Quotients whose divisor one letter at 0 makes 0, which then leaves the dividend: searched in
// parts, one where no such letter is 0 and one for each that is.
TEST(SolverDifferentialTest, QuotientsThatMayDivideByZeroMakeTheSameCallsAsTheLiteralRun) {
  for (const char* text : {"ab/cd=e/0f", "a/b0=c+d", "ab/c=d", "abc/d=e"}) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
  ExpectSameRun("ab/cd=e/0f", false, 5);
}

// Left minus right split between two sets of letters, each set's assignments tried alone:
// quotients, groups, decimals, products, divisors that a letter at 0 makes 0, constants, roots
// and powers of fractions (bounded doubles).
TEST(SolverDifferentialTest, SplitDifferencesMakeTheSameCallsAsTheLiteralRun) {
  bool lead_nil = true;
  for (const char* text : {"a/b-c/d=e/f", "(a-b)/(c-d)=e/f", "a,b/c=d/e,f", "a*b-c*d=e*f",
                           "a/0b=c/d-e/f", "a/b+c/d=e/f+1/2", "ab*c=de*f", "a*b+c*d=ef",
                           "a-b*c+d*e=f", "a^(1/b)+c=d^(1/e)+f", "a^(b/c)=d^(e/f)"}) {
    ExpectSameRun(text, lead_nil);
    if (HasFatalFailure()) return;
    lead_nil = !lead_nil;
  }
  ExpectSameRun("a/b-c/d=e/f", false);
  ExpectSameRun("a/b-c/d=e/f", true, 4);
}

// Products of decimals, searched column by column as whole numbers scaled by powers of ten.
TEST(SolverDifferentialTest, ProductsOfDecimalsMakeTheSameCallsAsTheLiteralRun) {
  for (const char* text : {"a,b*c=d,e", "a*b=c,d*e", "a.b*c-d=e,f", "a,b*(c+d)=e,f"}) {
    for (const bool lead_nil : {true, false}) {
      ExpectSameRun(text, lead_nil);
      if (HasFatalFailure()) return;
    }
  }
  ExpectSameRun("a,b*c,d=e,f", true, 2);
}

TEST(SolverDifferentialTest, RandomSumsMakeTheSameCalls) {
  std::mt19937 random(DifferentialRandomStart());
  const int runs = DifferentialIterations(60);
  for (int i = 0; i < runs; ++i) {
    ExpectSameRun(RandomLinearRebus(random, i % 3 == 0 ? "abcde" : "abcd"), i % 2 == 0);
    if (HasFatalFailure()) return;
  }
}

// Sides computed by values, where the walk passes over the blocks whose sides' enclosures do
// not meet: quotients, powers, roots, decimals, negative values and divisors that may be 0,
// with every report and with the spaced ones of the sparse walk.
TEST(SolverDifferentialTest, ValueSidesWithBlocksPassedOverMakeTheSameCalls) {
  const std::vector<std::string> rebuses = {"a/b+c^d=e/f",   "a^b+c^d=e^a",     "ab/cd=e/a+b^c",
                                            "a,b^c=d.e",     "(0-a)^b=c^d-e",   "a^(1/b)=c^(1/d)+e",
                                            "a/(b-c)=d/e+a", "-a^b/c=d-e^(1/2)"};
  for (std::size_t i = 0; i < rebuses.size(); ++i) {
    ExpectSameRun(
        rebuses[i], i % 2 == 0, -1,
        i % 3 == 0 ? SolverOutput::kLastProgressReportOnly : SolverOutput::kEveryProgressReport);
    if (HasFatalFailure()) return;
  }
  std::mt19937 random(DifferentialRandomStart());
  ValueRebusGenerator generator(random, "abcd");
  const int runs = DifferentialIterations(40);
  for (int i = 0; i < runs; ++i) {
    ExpectSameRun(generator.Rebus(), i % 2 == 0, i % 5 == 0 ? 3 : -1,
                  i % 3 == 0 ? std::int64_t{777} : SolverOutput::kEveryProgressReport);
    if (HasFatalFailure()) return;
  }
}

// Fewer reports: both paths pass the same subset of the walk's reports, with its last, and a
// stop still ends the run where it was asked for.
TEST(SolverDifferentialTest, SparseProgressGivesTheSameSubsetOnEveryPath) {
  const std::vector<std::string> rebuses = {"ab+cd=efa", "abcd=dcba", "ab*c=dea",
                                            "a+b=c",     "a^b=cd",    "a+b=ab",
                                            "abcd=abcd", "ab*c=d*ea", "a^b-c=d/e"};
  for (const std::int64_t spacing : {std::int64_t{1000}, std::int64_t{1001}, std::int64_t{12345},
                                     SolverOutput::kLastProgressReportOnly}) {
    for (const std::string& text : rebuses) {
      ExpectSameRun(text, true, -1, spacing);
      if (HasFatalFailure()) return;
    }
    for (const int stop_at : {0, 2}) {
      ExpectSameRun("ab+cd=efa", false, stop_at, spacing);
      ExpectSameRun("ab*c=dea", true, stop_at, spacing);
      ExpectSameRun("ab*c=d*ea", true, stop_at, spacing);
      ExpectSameRun("a^b-c=d/e", false, stop_at, spacing);
      if (HasFatalFailure()) return;
    }
  }
}

// The subset itself, from the run with every report: in order, each at least the spacing past
// the one before (the first past 0), and always the last of the walk.
TEST(SolverDifferentialTest, SparseProgressIsTheSpacedSubsetOfEveryReport) {
  const auto reports = [](const std::vector<std::string>& calls) {
    std::vector<std::string> positions;
    for (const std::string& call : calls) {
      if (call.rfind("SetProgressPosition(", 0) == 0) positions.push_back(call);
    }
    return positions;
  };
  for (const std::int64_t spacing : {std::int64_t{3000}, std::int64_t{77777}}) {
    const std::vector<std::string> every =
        tsifroslov::Run(SolveRebusLiteral, "abcde=edcba", false, -1, Equality::kExact,
                        SolverOutput::kEveryProgressReport);
    const std::vector<std::string> sparse =
        tsifroslov::Run(SolveRebus, "abcde=edcba", false, -1, Equality::kExact, spacing);
    std::vector<std::string> expected;
    std::int64_t last = 0;
    const std::vector<std::string> all = reports(every);
    // The final report of the end steps is 0.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
      const std::int64_t position = std::stoll(all[i].substr(20));
      if (position - last >= spacing || i + 2 == all.size()) {
        expected.push_back(all[i]);
        last = position;
      }
    }
    expected.push_back(all.back());
    EXPECT_EQ(reports(sparse), expected) << spacing;
    EXPECT_EQ(expected[expected.size() - 2], "SetProgressPosition(100000)");
  }
}

// Runs with many solutions, which the searches find and write a slice at a time: the same
// calls as the literal run, also when stopped or with spaced reports.
TEST(SolverDifferentialTest, RunsWithManySolutionsMakeTheSameCalls) {
  for (const char* text : {"abc+de=de+abc", "abc*de=de*abc"}) {
    for (const int stop_at : {-1, 0, 7}) {
      ExpectSameRun(text, stop_at != 0, stop_at);
      ExpectSameRun(text, stop_at == 0, stop_at, 4321);
      if (HasFatalFailure()) return;
    }
  }
  // Sparser, 25,920 lines: stopped after some slices of 100,000 counters.
  ExpectSameRun("a+b+c=d+e+f+g-g", true, 400);
}

// A run with 604,800 solutions asked to stop at its first line stops at the next report (the
// lines of that block of 1000 counters written), as the literal run does.
TEST(SolverDifferentialTest, StopAtTheFirstLineOfAManySolutionRun) {
  for (const bool lead_nil : {false, true}) {
    std::vector<std::vector<std::string>> runs;
    for (const Taken taken : {Taken::kLines, Taken::kCounters}) {
      for (const Solve solve : {SolveRebusLiteral, SolveRebus}) {
        RecordingOutput output;
        if (taken == Taken::kCounters) output.counter_lines.emplace("abcd+efg=efg+abcd");
        std::stop_source stop;
        output.on_result = [&](const std::string&) { stop.request_stop(); };
        RunControl control;
        control.stop = stop.get_token();
        const RunOutcome outcome =
            solve("abcd+efg=efg+abcd", lead_nil, EnsureSharedEvaluator(), output, control);
        EXPECT_EQ(outcome.ending, RunOutcome::Ending::kStopped);
        EXPECT_GE(outcome.count, 1);
        EXPECT_LE(outcome.count, 720);
        runs.push_back(output.calls);
      }
    }
    for (std::size_t run = 1; run < runs.size(); ++run) {
      EXPECT_EQ(runs[run], runs[0]) << "LeadNil " << lead_nil << ", run " << run;
    }
  }
}

// The calls a run makes between setting the progress range and its end steps.
std::vector<std::string> WalkCalls(const std::vector<std::string>& calls) {
  const auto first = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
    return call.starts_with("SetProgressMax(");
  });
  const auto last = std::find_if(first, calls.end(), [](const std::string& call) {
    return call.starts_with("SetWindowCaption(") || call == "SetInputsEnabled(true)";
  });
  return {first + 1, last};
}

// Asks for a stop at report number `stop_at_report` or at line number `stop_at_line` (counted
// from 0; -1 for none).
struct StopAsked {
  StopAsked(int at_report, int at_line) : stop_at_report(at_report), stop_at_line(at_line) {}

  int stop_at_report = -1;
  int stop_at_line = -1;
  std::stop_source stop;
  int reports = 0;
  int lines = 0;

  void Attach(RecordingOutput& output) {
    output.on_progress = [this](std::int64_t) {
      if (reports++ == stop_at_report) stop.request_stop();
    };
    output.on_result = [this](const std::string&) {
      if (lines++ == stop_at_line) stop.request_stop();
    };
  }
};

// The search part of a run with slices of at most `limit` solutions (0: every slice split down
// to its lowest three letters, so that a stop asked for at a line often ends the next slice's
// search) and searches of at most `steps` steps until one goes through its slice (1: split
// letter by letter from the start), against the walk of the literal run: the same calls, count
// and ending. An output that stops the run at a line says so, which makes its slices small.
void ExpectSlicedAsLiteral(const std::string& text, bool lead_nil, int stop_at_report,
                           int stop_at_line, std::int64_t spacing) {
  const Rebus rebus(text);
  const std::string where = "rebus '" + text + "', LeadNil " + std::to_string(lead_nil) +
                            ", stop at report " + std::to_string(stop_at_report) + ", at line " +
                            std::to_string(stop_at_line) + ", spacing " + std::to_string(spacing);
  RecordingOutput literal;
  literal.spacing = spacing;
  StopAsked literal_stop(stop_at_report, stop_at_line);
  literal_stop.Attach(literal);
  RunControl literal_control;
  literal_control.stop = literal_stop.stop.get_token();
  const RunOutcome outcome =
      SolveRebusLiteral(text, lead_nil, EnsureSharedEvaluator(), literal, literal_control);
  // Racing a walk that takes no time, a run whose first search ends before its first look at
  // the clock has its other slices tried candidate by candidate; one whose search does not walks
  // (not compared here).
  for (const Race race : {Race::kNone, Race::kAgainstAnInstantWalk}) {
    for (const std::size_t limit : {std::size_t{0}, std::size_t{50}, SlicedSolutions::kLimit}) {
      for (const std::int64_t steps : {std::int64_t{1}, SlicedSolutions::kSteps}) {
        for (const Taken taken : {Taken::kLines, Taken::kCounters}) {
          std::optional<CompiledRebus> compiled =
              CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
          ASSERT_TRUE(compiled) << where;
          compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
          RecordingOutput output;
          output.spacing = spacing;
          if (taken == Taken::kCounters) output.counter_lines.emplace(text);
          output.results_before_stop = stop_at_line + 1;
          StopAsked stop(stop_at_report, stop_at_line);
          stop.Attach(output);
          RunControl control;
          control.stop = stop.stop.get_token();
          std::int64_t count = 0;
          const std::optional<bool> finished =
              SolveBySearch(*compiled, rebus.letters.size(), lead_nil, output, control, count, race,
                            limit, steps);
          if (race != Race::kNone && !finished) continue;
          ASSERT_TRUE(finished) << where;
          ASSERT_EQ(output.calls, WalkCalls(literal.calls))
              << where << ", limit " << limit << ", steps " << steps
              << (taken == Taken::kCounters ? ", counters" : "")
              << (race != Race::kNone ? ", racing" : "");
          EXPECT_EQ(*finished, outcome.ending == RunOutcome::Ending::kFinished) << where;
          EXPECT_EQ(count, outcome.count) << where;
        }
      }
    }
  }
}

TEST(SolverDifferentialTest, SlicedSearchesMakeTheCallsOfTheLiteralWalk) {
  const std::vector<std::string> rebuses = {"abc+de=de+abc", "ab+cd=eca",  "abcd=dcba",
                                            "ab*c=dea",      "ab*c=d*ea",  "ab/cd=ea/b",
                                            "ab-c=d^(1/2)",  "abcde=edcba"};
  for (const std::string& text : rebuses) {
    for (const std::int64_t spacing : {SolverOutput::kEveryProgressReport, std::int64_t{2500},
                                       SolverOutput::kLastProgressReportOnly}) {
      for (const int stop_at : {-1, 0, 1, 9}) {
        ExpectSlicedAsLiteral(text, stop_at % 2 == 0, stop_at, -1, spacing);
        if (HasFatalFailure()) return;
      }
    }
    // A stop asked for at a line is looked at on the next report, which only the run with every
    // report makes where the literal run does.
    for (const int line : {0, 1, 6, 30, 200}) {
      ExpectSlicedAsLiteral(text, line % 2 == 0, -1, line, SolverOutput::kEveryProgressReport);
      if (HasFatalFailure()) return;
    }
  }
}

// The walk's candidates and reports against a plain simulation of the literal counter walk.
struct WalkRecorder {
  int digits = 0;
  std::array<int, 10> assigned{};
  std::vector<std::int64_t> events;  // a candidate's counter, or -1 - a reported counter

  void Assign(int position, int digit) { assigned[static_cast<std::size_t>(position)] = digit; }
  void Candidate() {
    std::int64_t counter = 0;
    for (int i = digits - 1; i >= 0; --i)
      counter = counter * 10 + assigned[static_cast<std::size_t>(i)];
    events.push_back(counter);
  }
  bool MayHold(int) const { return true; }
  bool Progress(std::int64_t counter) {
    events.push_back(-1 - counter);
    return true;
  }
};

std::vector<std::int64_t> LiteralWalk(int n) {
  std::array<std::int64_t, 11> power{};
  power[0] = 1;
  for (std::size_t i = 1; i < power.size(); ++i) power[i] = power[i - 1] * 10;
  std::vector<std::int64_t> events;
  std::array<int, 10> d{};
  for (std::int64_t counter = 0; counter <= power[static_cast<std::size_t>(n)] - 1;) {
    for (int i = 0; i < n; ++i)
      d[static_cast<std::size_t>(i)] =
          static_cast<int>(counter / power[static_cast<std::size_t>(i)] % 10);
    int k = -1;
    for (int p = n - 1; p >= 1 && k < 0; --p) {
      for (int q = p - 1; q >= 0; --q) {
        if (d[static_cast<std::size_t>(p)] == d[static_cast<std::size_t>(q)]) {
          k = q;
          break;
        }
      }
    }
    if (k >= 0) {
      counter =
          (counter / power[static_cast<std::size_t>(k)] + 1) * power[static_cast<std::size_t>(k)];
    } else {
      events.push_back(counter);
      ++counter;
    }
    if (counter % 1000 == 0) events.push_back(-1 - counter);
  }
  return events;
}

TEST(DigitWalkTest, SameCandidatesAndReportsAsTheCounterWalk) {
  const int most_digits = LongDifferentialRun() ? 10 : 8;
  for (int n = 1; n <= most_digits; ++n) {
    WalkRecorder recorder;
    recorder.digits = n;
    DigitWalk<WalkRecorder> walk(n, recorder);
    EXPECT_TRUE(walk.Run());
    ASSERT_EQ(recorder.events, LiteralWalk(n)) << n << " digits";
  }
}

// Whether a block may hold, decided by the digits above it alone, so that both walks skip the
// same blocks.
struct SkippingRecorder : WalkRecorder {
  bool MayHold(int low_positions) const {
    unsigned hash = static_cast<unsigned>(low_positions);
    for (int i = low_positions; i < digits; ++i)
      hash = hash * 31 + static_cast<unsigned>(assigned[static_cast<std::size_t>(i)]);
    return hash % 5 != 0;
  }
};

// Reports through a reporter that takes only some: from the walk with every report, or from
// the sparse walk.
struct ReportingRecorder : SkippingRecorder {
  ProgressReporter* reporter = nullptr;
  bool Progress(std::int64_t counter) { return reporter->Report(counter); }
};

std::vector<std::int64_t> WalkEvents(int n, std::int64_t spacing, bool sparse) {
  ReportingRecorder recorder;
  recorder.digits = n;
  RecordingOutput output;
  output.spacing = spacing;
  output.on_progress = [&](std::int64_t counter) { recorder.events.push_back(-1 - counter); };
  const RunControl control;
  ProgressReporter reporter(output, control, n);
  recorder.reporter = &reporter;
  if (sparse) {
    EXPECT_TRUE(SparseWalk<ReportingRecorder>(n, recorder, reporter).Run());
  } else {
    EXPECT_TRUE(DigitWalk<ReportingRecorder>(n, recorder).Run());
  }
  return recorder.events;
}

TEST(SparseWalkTest, SameCandidatesAndTakenReportsAsTheWalk) {
  const int most_digits = LongDifferentialRun() ? 10 : 7;
  for (int n = 1; n <= most_digits; ++n) {
    for (const std::int64_t spacing : {std::int64_t{1001}, std::int64_t{4000}, std::int64_t{99999},
                                       SolverOutput::kLastProgressReportOnly}) {
      ASSERT_EQ(WalkEvents(n, spacing, true), WalkEvents(n, spacing, false))
          << n << " digits, spacing " << spacing;
    }
  }
}

TEST(ReportScheduleTest, FirstReportAtOrAfterAnyPositionIsTheCounterWalks) {
  const int most_digits = LongDifferentialRun() ? 9 : 7;
  std::mt19937 random(DifferentialRandomStart());
  for (int n = 1; n <= most_digits; ++n) {
    std::vector<std::int64_t> reports;
    for (const std::int64_t event : LiteralWalk(n)) {
      if (event < 0) reports.push_back(-1 - event);
    }
    const ReportSchedule schedule(n);
    EXPECT_EQ(schedule.End(), reports.empty() ? 0 : reports.back()) << n;
    std::int64_t end = 1;
    for (int i = 0; i < n; ++i) end *= 10;
    std::uniform_int_distribution<std::int64_t> position(1, end);
    for (int k = 0; k < 3000; ++k) {
      // Around the reports as well as anywhere.
      std::int64_t at = position(random);
      if (k % 2 == 1 && !reports.empty()) {
        at = std::max<std::int64_t>(
            1, reports[static_cast<std::size_t>(k) % reports.size()] + (k % 3) - 1);
      }
      const auto first = std::lower_bound(reports.begin(), reports.end(), at);
      const std::int64_t expected = first == reports.end() ? schedule.End() : *first;
      ASSERT_EQ(schedule.FirstAtOrAfter(at), expected) << n << " digits, at " << at;
    }
  }
}

}  // namespace
}  // namespace tsifroslov
