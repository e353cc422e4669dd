// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "differential_settings.h"
#include "rebus/digit_walk.h"
#include "rebus/run_control.h"
#include "rebus/solver.h"
#include "rebus/solver_output.h"
#include "rebus/text_routines.h"
#include "support/recording_output.h"

namespace tsifroslov {
namespace {

using Solve = RunOutcome (*)(const std::string&, bool, TEvaluator&, SolverOutput&,
                             const RunControl&);

std::vector<std::string> Run(Solve solve, const std::string& text, bool lead_nil,
                             int stop_at_report, Equality equality) {
  RecordingOutput output;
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

// With both comparisons of the sides: exact and by the doubles.
void ExpectSameRun(const std::string& text, bool lead_nil, int stop_at_report = -1) {
  for (const Equality equality : {Equality::kExact, Equality::kDouble}) {
    const std::vector<std::string> literal =
        Run(SolveRebusLiteral, text, lead_nil, stop_at_report, equality);
    const std::vector<std::string> compiled =
        Run(SolveRebus, text, lead_nil, stop_at_report, equality);
    ASSERT_EQ(compiled, literal) << "rebus '" << text << "', LeadNil " << lead_nil
                                 << ", stop at report " << stop_at_report << ", "
                                 << (equality == Equality::kExact ? "exact" : "double");
  }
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

}  // namespace
}  // namespace tsifroslov
