// SPDX-License-Identifier: GPL-3.0-or-later
// Lines kept as counter values: every line a run lists is written back byte for byte from the
// counter that its text gives, and the counters come in the run's order.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/composed_lines.h"
#include "rebus/composer.h"
#include "rebus/composer_output.h"
#include "rebus/solution_lines.h"
#include "rebus/solver.h"
#include "support/recording_output.h"

namespace tsifroslov {
namespace {

class ComposedLineList : public ComposerOutput {
 public:
  std::vector<std::string> lines;

  void AddResult(const std::string& text) override { lines.push_back(text); }
};

TEST(ComposedLines, EveryListedLineComesBackFromItsCounterInOrder) {
  const std::vector<std::string> words = {"АБВ",    "АБ=В",     "А=БВ",       "=АБ",
                                          "АБ=",    "a b(c)+d", "АББА",       "\xD0\xD0\x91\xB0",
                                          "Ж=\xFF", "АБВГДЕЖ",  "АБВГ=ДЕЖЗИ", "12=3"};
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    ComposedLineList output;
    ComposeRebuses(word, output);
    ASSERT_FALSE(output.lines.empty());
    const ComposedLines lines(word);
    std::int32_t previous = -1;
    for (const std::string& line : output.lines) {
      const std::optional<std::int32_t> counter = lines.CounterOf(line);
      ASSERT_TRUE(counter.has_value()) << line;
      EXPECT_EQ(lines.Line(*counter), line);
      EXPECT_EQ(lines.LineLength(*counter), line.size());
      EXPECT_GT(*counter, previous);
      previous = *counter;
    }
  }
}

TEST(ComposedLines, TheWorkedExampleHasItsCounters) {
  const ComposedLines lines("АБВ");
  // Gap 0 is the low digit: "=" (6) in gap 0 and "+" (0) in gap 1 is counter 6.
  EXPECT_EQ(lines.Line(6), "А=Б+В");
  EXPECT_EQ(lines.Line(56), "А=БВ");
  EXPECT_EQ(lines.Line(65), "АБ=В");
  EXPECT_EQ(lines.CounterOf("АБ=В"), 65);
}

TEST(ComposedLines, TextsThatNoCounterWritesHaveNone) {
  const ComposedLines lines("АБВ");
  for (const std::string line : {"", "А", "АБВГ", "А=Б+В ", "Б=А+В", "А=Б%В", "А==БВ", "А=Б+"}) {
    EXPECT_EQ(lines.CounterOf(line), std::nullopt) << line;
  }
}

TEST(SolutionLines, EveryListedLineComesBackFromItsCounterInOrder) {
  struct Case {
    const char* rebus;
    bool lead_nil;
  };
  const Case cases[] = {
      {"a+b=c", false},           {"SEND + MORE = MONEY", true},    {"АБ*В=ГД", true},
      {"\xD0+a=\xB0\xB0", false}, {"(x+y)^2=x^2+2*x*y+y^2", false}, {"aa,5=b/2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rebus);
    const SolutionLines lines(c.rebus);
    for (const bool literal : {false, true}) {
      // The literal walk over eight letters takes seconds; the compiled one lists the same.
      if (literal && lines.LetterCount() > 6) continue;
      RecordingOutput output;
      TEvaluator evaluator;
      if (literal) {
        SolveRebusLiteral(c.rebus, c.lead_nil, evaluator, output);
      } else {
        SolveRebus(c.rebus, c.lead_nil, evaluator, output);
      }
      const std::vector<std::string> solutions = output.Results();
      ASSERT_FALSE(solutions.empty());
      std::int64_t previous = -1;
      for (const std::string& line : solutions) {
        const std::optional<std::int64_t> counter = lines.CounterOf(line);
        ASSERT_TRUE(counter.has_value()) << line;
        EXPECT_EQ(lines.Line(*counter), line);
        EXPECT_EQ(lines.LineLength(), line.size());
        EXPECT_GT(*counter, previous);
        previous = *counter;
      }
    }
  }
}

TEST(SolutionLines, DigitIOfTheCounterStandsForLetterIPlusOne) {
  const SolutionLines lines("Ab + c = ba");
  EXPECT_EQ(lines.LetterCount(), 3u);
  EXPECT_EQ(lines.Line(321), "12+3=21");
  EXPECT_EQ(lines.CounterOf("12+3=21"), 321);
  // The same letter twice must hold the same digit; the signs must be the rebus's own.
  for (const std::string line : {"12+3=22", "12-3=21", "12+3=21=", "1+3=21", "x2+3=21"}) {
    EXPECT_EQ(lines.CounterOf(line), std::nullopt) << line;
  }
  EXPECT_EQ(SolutionLines("abcdefghij=0").Line(9'876'543'210), "0123456789=0");
}

}  // namespace
}  // namespace tsifroslov
