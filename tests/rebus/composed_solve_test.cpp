// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/composed_solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "rebus/composed_counters.h"
#include "rebus/composer.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "support/recording_output.h"

namespace tsifroslov {
namespace {

// Every report of a run as one string, in order.
class CollectingOutput final : public ComposedSolveOutput {
 public:
  std::vector<std::string> events;
  // Runs at the end of Line, once the event is stored, so a callback that looks at events.size()
  // already counts the line being reported.
  std::function<void()> after_line;

  void Word(std::size_t word, const std::optional<std::string>& refusal) override {
    events.push_back("word " + std::to_string(word) + (refusal ? " refused " + *refusal : ""));
  }
  void Line(std::size_t word, std::int32_t counter, const std::string& line,
            const LineVerdict& verdict) override {
    // The fields are word, counter, text, outcome, count and solutions, parted by spaces; a
    // refusal follows the count with no space. SolveAlone builds the same text from the outcome
    // on, so a change of format has to be made in both.
    std::string event = "line " + std::to_string(word) + " " + std::to_string(counter) + " " +
                        line + " " + std::to_string(static_cast<int>(verdict.outcome)) + " " +
                        std::to_string(verdict.count) + verdict.refusal;
    for (const std::string& solution : verdict.solutions) event += " " + solution;
    events.push_back(event);
    if (after_line) after_line();
  }
  // Progress leaves no event, so the compared lists hold only words and lines.
  void Progress(const ComposedSolveProgress&) override {}
};

std::vector<std::string> Events(const std::vector<std::string>& words,
                                const ComposedSolveSettings& settings,
                                const std::stop_token& stop = {}) {
  CollectingOutput output;
  ComposeAndSolve(words, settings, output, stop);
  return output.events;
}

// Keeping the solutions puts their text into each line event, so comparing two runs compares the
// solutions and their order, not just the counts.
ComposedSolveSettings Keeping(int jobs, bool lead_nil = true) {
  ComposedSolveSettings settings;
  settings.jobs = jobs;
  settings.line.keep_solutions = true;
  settings.line.lead_nil = lead_nil;
  return settings;
}

// The compose run's own lines, and the refusal it shows, if any.
struct Composed {
  std::vector<std::string> lines;
  std::optional<std::string> refusal;
};

class ComposedCollector final : public ComposerOutput {
 public:
  Composed composed;
  void AddResult(const std::string& text) override { composed.lines.push_back(text); }
  void ShowError(const std::string& message, const std::string&) override {
    composed.refusal = message;
  }
};

Composed Compose(const std::string& word) {
  ComposedCollector output;
  ComposeRebuses(word, output);
  return output.composed;
}

// What a solve of `line` on its own reports, as CollectingOutput writes it (without the counter).
std::string SolveAlone(const std::string& line, bool lead_nil) {
  RecordingOutput output;
  SolveRebus(line, lead_nil, EnsureSharedEvaluator(), output);
  std::string refusal;
  std::vector<std::string> solutions;
  for (const std::string& call : output.calls) {
    // "AddResult(" and "ShowError(" are ten characters each. Taking 11 off the size drops the
    // closing parenthesis too: "AddResult(1+2=3)" has 16 characters, so five are kept, "1+2=3".
    if (call.starts_with("AddResult(")) solutions.push_back(call.substr(10, call.size() - 11));
    if (call.starts_with("ShowError(")) refusal = call.substr(10, call.find(", Ошибка!") - 10);
  }
  // This solve gets neither a limit nor a stop token, so a refusal is the one ending told apart
  // from a finished run.
  const LineOutcome outcome = refusal.empty() ? LineOutcome::kFinished : LineOutcome::kRefused;
  std::string event = line + " " + std::to_string(static_cast<int>(outcome)) + " " +
                      std::to_string(solutions.size()) + refusal;
  for (const std::string& solution : solutions) event += " " + solution;
  return event;
}

// Removes "line W C " from a line event.
std::string WithoutPlace(const std::string& event) {
  const std::size_t word_end = event.find(' ', 5);
  return event.substr(event.find(' ', word_end + 1) + 1);
}

// Each of these has to compose: the test below expects a bare "word 0" with no refusal.
const std::vector<std::string> kShortWords = {"АБВ", "ПРИЗ", "А=БВГ", "Б1В", "СОН", "12", "АБ"};

TEST(ComposeAndSolveTest, EachLineAsItsOwnSolveListsIt) {
  for (const bool lead_nil : {true, false}) {
    for (std::size_t w = 0; w < kShortWords.size(); ++w) {
      SCOPED_TRACE(kShortWords[w] + (lead_nil ? "" : " with leading zeros"));
      const Composed composed = Compose(kShortWords[w]);
      const std::vector<std::string> events = Events({kShortWords[w]}, Keeping(4, lead_nil));
      // One event more than the composer's lines, for the word itself. It is an assertion because
      // the loop below reads events[i + 1].
      ASSERT_EQ(events.size(), composed.lines.size() + 1);
      EXPECT_EQ(events[0], "word 0");
      for (std::size_t i = 0; i < composed.lines.size(); ++i) {
        EXPECT_EQ(WithoutPlace(events[i + 1]), SolveAlone(composed.lines[i], lead_nil));
      }
    }
  }
}

TEST(ComposeAndSolveTest, RefusesAWordAsTheComposerDoes) {
  // One word for each kind of refusal: a second "=", too few characters, and eleven distinct ones
  // where ten are allowed.
  for (const std::string word : {"А=Б=В", "А", "АБВГДЕЖЗИКЛ"}) {
    const Composed composed = Compose(word);
    ASSERT_TRUE(composed.refusal.has_value()) << word;
    EXPECT_EQ(ComposeRefusal(word), composed.refusal);
    // "АБ" goes first so that the refused word has index 1. Its refusal is the last event because
    // no lines follow it.
    EXPECT_EQ(Events({"АБ", word}, Keeping(2)).back(), "word 1 refused " + *composed.refusal);
  }
  EXPECT_EQ(ComposeRefusal("ПРИЗ"), std::nullopt);
}

TEST(ComposeAndSolveTest, AnyNumberOfJobsReportsTheSame) {
  // The refused word stands between words that compose, so its event must keep its place among
  // their lines however many jobs run.
  const std::vector<std::string> words = {"ПРИЗ", "А=Б=В", "АБВ", "КОТЫ"};
  const std::vector<std::string> one = Events(words, Keeping(1));
  for (const int jobs : {2, 8}) EXPECT_EQ(Events(words, Keeping(jobs)), one) << jobs << " jobs";
}

TEST(ComposeAndSolveTest, SlicesJoinedAreTheWholeRun) {
  // The single word forces the cuts inside its 864 lines; the longer list also lets them fall
  // around whole words and a refused one. Equality with the whole run also means that a word cut
  // in two is announced once.
  const std::vector<std::vector<std::string>> lists = {
      {"ПРИЗЫ"}, {"АБВ", "А=Б=В", "ПРИЗ", "СОН", "АБ", "КОТЫ"}};
  for (const std::vector<std::string>& words : lists) {
    const std::vector<std::string> whole = Events(words, Keeping(3));
    for (const int count : {1, 2, 3, 7}) {
      std::vector<std::string> joined;
      for (int index = 0; index < count; ++index) {
        ComposedSolveSettings settings = Keeping(3);
        settings.shard = {index, count};
        const std::vector<std::string> part = Events(words, settings);
        joined.insert(joined.end(), part.begin(), part.end());
      }
      EXPECT_EQ(joined, whole) << words.size() << " words in " << count << " slices";
    }
  }
}

TEST(ComposeAndSolveTest, SlicesShareTheExpectedCost) {
  // One word costs far more than the others: slices of equal word counts would be lopsided.
  const std::vector<std::string> words = {"АБ", "ПРИЗЫВ", "АБВ", "ЛЕС", "КОТ"};
  for (const int count : {2, 3, 7}) {
    std::vector<std::uint64_t> costs;
    std::uint64_t largest_line = 0;
    for (int index = 0; index < count; ++index) {
      std::uint64_t cost = 0;
      for (const WordSlice& slice : PlanShard(words, {index, count})) cost += slice.cost;
      costs.push_back(cost);
    }
    // A cut can't divide a line, so the dearest single line is the slack a slice may have above
    // its even share.
    for (const std::string& word : words) {
      ComposedCounters counters(word);
      std::int32_t counter = 0;
      while (counters.Next(counter)) {
        // A Cyrillic letter takes two bytes in UTF-8, so half the byte size is the letter count:
        // "ЛЕС" has 6 bytes and 3 letters.
        largest_line = std::max(
            largest_line,
            ExpectedLineCost(word == "ПРИЗЫВ" ? 6 : word.size() / 2, counter, counters.gaps()));
      }
    }
    // The typed zero makes the sum run in 64 bits; a plain 0 would make it an int.
    const std::uint64_t total = std::accumulate(costs.begin(), costs.end(), std::uint64_t{0});
    for (const std::uint64_t cost : costs) {
      // With a total of 100, three slices and a dearest line of 8, no slice may cost more than 33
      // + 8 = 41.
      EXPECT_LE(cost, total / static_cast<std::uint64_t>(count) + largest_line)
          << count << " slices";
    }
  }
}

TEST(ComposeAndSolveTest, FirstLinesEndTheSliceAfterItsFirstLines) {
  // A refused word between two that compose, so that the cut falls before, inside and after it.
  const std::vector<std::string> words = {"АБВ", "ПРИЗ", "А=Б=В", "СОН"};
  for (const ShardSpec shard : {ShardSpec{0, 1}, ShardSpec{1, 3}}) {
    ComposedSolveSettings settings = Keeping(3);
    settings.shard = shard;
    const std::vector<std::string> slice = Events(words, settings);
    const std::int64_t lines =
        std::count_if(slice.begin(), slice.end(),
                      [](const std::string& event) { return event.starts_with("line "); });
    // For the whole run the words give 12, 108, 0 and 12 lines, so lines is 132. The last two
    // values check that a limit equal to or above the slice's line count takes nothing away from
    // its lines.
    for (const std::int64_t first :
         {std::int64_t{1}, std::int64_t{7}, lines - 1, lines, lines + 5}) {
      // The slice's events up to and with its first-th line.
      std::vector<std::string> expected;
      std::int64_t seen = 0;
      for (const std::string& event : slice) {
        // Checked before the event is added, so a word event right after the last wanted line is
        // left out as well. With lines + 5 the break is not reached and the whole slice is
        // expected.
        if (seen == first) break;
        expected.push_back(event);
        if (event.starts_with("line ")) ++seen;
      }
      settings.first_lines = first;
      EXPECT_EQ(Events(words, settings), expected)
          << "slice " << shard.index << "/" << shard.count << ", first " << first;
    }
  }
}

TEST(ComposeAndSolveTest, LimitAbandonsALineOnceItsCountPassesIt) {
  const std::string line = "АБ+ВГ=ДЕЖ";  // 284 solutions, from early on to the end of the walk
  // The second value is the limit, where 0 means none; the third says whether solutions are kept.
  const LineVerdict full = SolveLine(line, {true, 0, true}, {});
  ASSERT_EQ(full.count, 284);
  const LineVerdict capped = SolveLine(line, {true, 2, true}, {});
  EXPECT_EQ(capped.outcome, LineOutcome::kCapped);
  // The solution that passes the limit is itself counted and kept, hence 3 for a limit of 2.
  EXPECT_EQ(capped.count, 3);
  EXPECT_EQ(capped.solutions,
            std::vector<std::string>(full.solutions.begin(), full.solutions.begin() + 3));
  EXPECT_LT(capped.reached * 10, full.reached) << "the walk went on after the limit";
  // A limit equal to the number of solutions is not passed, so the walk finishes.
  const LineVerdict within = SolveLine(line, {true, 284, false}, {});
  EXPECT_EQ(within.outcome, LineOutcome::kFinished);
  EXPECT_EQ(within.count, 284);
  EXPECT_TRUE(within.solutions.empty());
}

TEST(ComposeAndSolveTest, StopLeavesAWholePrefixInOrder) {
  const std::vector<std::string> words = {"ПРИЗЫ"};
  const std::vector<std::string> whole = Events(words, Keeping(4));
  std::stop_source stop;
  CollectingOutput output;
  output.after_line = [&] {
    // The twentieth event is the nineteenth line, as the word event comes first.
    if (output.events.size() == 20) stop.request_stop();
  };
  const ComposedSolveSummary summary = ComposeAndSolve(words, Keeping(4), output, stop.get_token());
  EXPECT_TRUE(summary.stopped);
  ASSERT_GE(output.events.size(), 20u);
  // Strictly fewer, because a run that went to its end would also match as a prefix and show
  // nothing about stopping. Lines reported after the request are allowed, as long as they continue
  // the order.
  ASSERT_LT(output.events.size(), whole.size());
  EXPECT_EQ(output.events,
            std::vector<std::string>(
                whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(output.events.size())));
  // One event is the word's own; the rest are lines.
  EXPECT_EQ(summary.lines, static_cast<std::int64_t>(output.events.size() - 1));
}

}  // namespace
}  // namespace tsifroslov
