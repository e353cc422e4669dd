// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/system/system_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "differential_settings.h"
#include "rebus/solution_lines.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "support/recording_output.h"

namespace tsifroslov {
namespace {

using Digits = std::map<std::string, int>;

// What one run leaves behind, kept together so that a test can compare the reported ending and
// count with the lines that were really listed.
struct SystemRun {
  RunOutcome outcome;
  std::vector<std::string> lines;
};

// Runs one system with an evaluator and an output of its own, so no error code or line carries
// over between runs. A limit of 0 lists every solution: the limit test below takes its full list
// from such a run. The empty braces pass a default control, whose stop token can never be
// triggered.
SystemRun RunSystem(const std::vector<std::string>& rebuses, bool lead_nil,
                    std::int64_t limit = 0) {
  TEvaluator evaluator;
  RecordingOutput output;
  const RunOutcome outcome = SolveSystem(rebuses, lead_nil, evaluator, output, {}, limit);
  return {outcome, output.Results()};
}

// The letter-to-digit map of a filled-in rebus: the prepared text and the line, read together
// (every letter became one digit).
Digits DigitsOf(const std::string& prepared, const std::string& line) {
  Digits digits;
  const std::vector<std::string_view> letters = LetterList(prepared);
  SolutionLines lines(prepared);
  const std::optional<std::int64_t> counter = lines.CounterOf(line);
  // A non-fatal check, because the fatal ASSERT macros need a function that returns void. On a
  // failure value_or(0) lets the function finish with every letter mapped to 0.
  EXPECT_TRUE(counter.has_value()) << line;
  for (std::size_t j = 0; j < letters.size(); ++j) {
    // The counter holds the digit of letters[j] at the place worth 10^j, so the first letter is
    // the ones digit. With letters a, b and counter 52, a gets 52 / 1 % 10 = 2 and b gets 52 / 10
    // % 10 = 5.
    std::int64_t place = 1;
    for (std::size_t k = 0; k < j; ++k) place *= 10;
    digits[std::string(letters[j])] = static_cast<int>(counter.value_or(0) / place % 10);
  }
  return digits;
}

// Writes the digits into one prepared rebus. The map may cover the letters of the whole system.
std::string Filled(const std::string& prepared, const Digits& digits) {
  std::string text = prepared;
  for (const auto& [letter, digit] : digits) {
    const char ch = static_cast<char>('0' + digit);
    // Letters that this rebus lacks are skipped. The order of replacement does not matter, as the
    // digits put in are never keys of the map.
    if (text.find(letter) != std::string::npos) text = ReplaceChar(text, letter, {&ch, 1});
  }
  return text;
}

// The reference: each rebus solved alone by the single solve run, its solutions as maps, and
// the system's lines those assignments of the common letters that every rebus's map agrees
// with, in counter order over the common letter list.
std::vector<std::string> IntersectedLines(const std::vector<std::string>& rebuses, bool lead_nil) {
  std::vector<std::string> prepared;
  std::vector<std::set<Digits>> solutions;
  for (const std::string& rebus : rebuses) {
    TEvaluator evaluator;
    RecordingOutput output;
    SolveRebus(rebus, lead_nil, evaluator, output);
    prepared.push_back(PrepareRebusText(rebus));
    // A set of whole maps makes the later lookup exact: a map is found only if it has the same
    // letters with the same digits.
    std::set<Digits> maps;
    for (const std::string& line : output.Results()) maps.insert(DigitsOf(prepared.back(), line));
    solutions.push_back(maps);
  }
  // The order of this common list fixes the counter, and with it the order of the expected lines.
  const std::vector<std::string> letters = SystemLetters(prepared);
  std::vector<std::pair<std::int64_t, std::string>> found;
  // Every assignment that the first rebus allows, completed over the other letters.
  for (const Digits& start : solutions[0]) {
    // The letters that occur only in later rebuses. Their digits are not settled by the first
    // rebus and have to be tried out.
    std::vector<std::string> rest;
    for (const std::string& letter : letters)
      if (!start.contains(letter)) rest.push_back(letter);
    Digits digits = start;
    // A lambda cannot name itself, so it receives itself as the first argument. Each level gives a
    // digit to one letter of rest, and the level past the last one tests the full assignment.
    const auto complete = [&](const auto& self, std::size_t index) -> void {
      if (index == rest.size()) {
        for (std::size_t r = 1; r < rebuses.size(); ++r) {
          // Cuts the full assignment down to the letters of rebus r, since its solution maps hold
          // no other keys. One rebus without a match rejects the whole assignment.
          Digits own;
          for (const std::string_view letter : LetterList(prepared[r]))
            own[std::string(letter)] = digits.at(std::string(letter));
          if (!solutions[r].contains(own)) return;
        }
        std::int64_t counter = 0;
        // Runs from the last letter to the first, which leaves the first letter as the ones digit,
        // matching DigitsOf. For a=1, b=2, c=3 the steps are 3, 32, 321.
        for (std::size_t j = letters.size(); j-- > 0;) counter = counter * 10 + digits[letters[j]];
        std::string line;
        for (const std::string& text : prepared) {
          if (!line.empty()) line += "; ";
          line += Filled(text, digits);
        }
        // The counter stands first in the pair so that the sort below orders by it. Two different
        // assignments over the same letters never share a counter, so the text never decides.
        found.emplace_back(counter, line);
        return;
      }
      for (int d = 0; d <= 9; ++d) {
        // Different letters need different digits, so a digit held by any letter is passed over,
        // including those fixed by the first rebus.
        if (std::any_of(digits.begin(), digits.end(), [&](const auto& e) { return e.second == d; }))
          continue;
        digits[rest[index]] = d;
        self(self, index + 1);
        // Frees the digit again. Otherwise the check above would still see it as taken when the
        // next one is tried.
        digits.erase(rest[index]);
      }
    };
    complete(complete, 0);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> lines;
  lines.reserve(found.size());
  for (const auto& entry : found) lines.push_back(entry.second);
  return lines;
}

// Sums, differences, products, a quotient and a written digit over a few shared letters.
std::string RandomRebus(std::mt19937& random, const std::string& letters) {
  // One draw from 0 to 99 serves as a percentage in the comparisons below.
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
  const auto number = [&] {
    std::string text;
    // Half of the numbers have one character and half have two. A character is a letter in 92 of
    // 100 draws and otherwise a written digit from 1 to 9, so a written 0 never appears.
    for (int d = pick(random) < 50 ? 1 : 2; d > 0; --d)
      text +=
          pick(random) < 92 ? letters[letter(random)] : static_cast<char>('1' + pick(random) % 9);
    return text;
  };
  std::string left = number();
  // Adds zero, one or two further terms to the left side.
  for (int t = pick(random) % 3; t > 0; --t) {
    // A single draw is split into ranges, giving 45 percent sums, 20 percent differences, 25
    // percent products and 10 percent quotients.
    const int sign = pick(random);
    left += sign < 45 ? "+" : sign < 65 ? "-" : sign < 90 ? "*" : "/";
    left += number();
  }
  std::string right = number();
  if (pick(random) < 30) {
    right += pick(random) < 50 ? '+' : '*';
    right += number();
  }
  return left + "=" + right;
}

TEST(SystemSolverTest, LinesAreTheIntersectionOfTheRebusesSolvedOneByOne) {
  std::mt19937 random(DifferentialRandomStart());
  const int iterations = DifferentialIterations(1500);
  int with_solutions = 0;
  for (int i = 0; i < iterations; ++i) {
    // Five or six letters keep the reference quick to complete and stay below the limit of ten, so
    // no system is refused for its letter count.
    const std::string letters = i % 2 == 0 ? "abcde" : "abcdef";
    std::vector<std::string> rebuses;
    while (rebuses.size() < (i % 3 == 0 ? 3u : 2u)) {
      // A rebus of written digits alone is refused; the refusals are tested on their own.
      if (std::string rebus = RandomRebus(random, letters); !LetterList(rebus).empty())
        rebuses.push_back(rebus);
    }
    // False on every fourth round. Those rounds have an even number, so they always use the
    // five-letter set.
    const bool lead_nil = i % 4 != 0;
    const SystemRun run = RunSystem(rebuses, lead_nil);
    const std::vector<std::string> expected = IntersectedLines(rebuses, lead_nil);
    std::string system;
    for (const std::string& rebus : rebuses) system += rebus + " ";
    // The fatal checks end the test at the first mismatch, and the message carries the system and
    // the flag needed to repeat it.
    ASSERT_EQ(run.outcome.ending, RunOutcome::Ending::kFinished) << system;
    ASSERT_EQ(run.lines, expected) << system << "LeadNil " << lead_nil;
    ASSERT_EQ(run.outcome.count, static_cast<std::int64_t>(expected.size()));
    if (!expected.empty()) ++with_solutions;
  }
  // The random systems must not all be empty, or the comparison shows little.
  EXPECT_GT(with_solutions, iterations / 40);
}

// Every system here uses all ten letters from a to j, so each solution gives out all ten digits.
// That is the largest letter count a system may have.
TEST(SystemSolverTest, TenLettersWithSumsAndProducts) {
  const struct {
    std::vector<std::string> rebuses;
    bool lead_nil;
  } cases[] = {
      {{"abc+def=ghi", "a*b=j"}, true},
      {{"abc+def=ghi", "a*j=b"}, false},
      {{"ab*c=de", "fg+hi=jd"}, true},
      {{"ab+cd=ef", "g*h=ij", "a+b=c"}, false},
  };
  for (const auto& c : cases) {
    const SystemRun run = RunSystem(c.rebuses, c.lead_nil);
    EXPECT_EQ(run.outcome.ending, RunOutcome::Ending::kFinished);
    EXPECT_EQ(run.lines, IntersectedLines(c.rebuses, c.lead_nil)) << c.rebuses[0];
    // Two empty lists would also compare equal, so each system must have at least one solution.
    EXPECT_FALSE(run.lines.empty()) << c.rebuses[0];
    // Each filled-in rebus of a line holds as the evaluator reads its text.
    for (const std::string& line : run.lines) {
      // Cuts the line at each "; ". In "1+2=3; 4=4" the first piece ends at 5 and the next starts
      // at 7. For the last piece find returns npos, min turns that into the line's size, and the
      // next start lies past the end, which closes the loop.
      for (std::size_t at = 0; at <= line.size();) {
        const std::size_t end = std::min(line.find("; ", at), line.size());
        EXPECT_TRUE(IsEquality(line.substr(at, end - at))) << line;
        at = end + 2;
      }
    }
  }
}

TEST(SystemSolverTest, EveryRefusalNamesItsRebus) {
  // The number in a message counts from one. A fault of a single rebus carries that number, while
  // too many letters across the system does not: "abcdef=g" and "hijk=l" have seven and five, each
  // allowed alone, but twelve together.
  const struct {
    std::vector<std::string> rebuses;
    std::string message;
  } cases[] = {
      {{"a+b=c", "ab"}, "Ребус 2: Вы неправильно ввели ребус!"},
      {{"a=b=c", "a=b"}, "Ребус 1: Вы неправильно ввели ребус!"},
      {{"a=b", "a=b", "2+2=4"}, "Ребус 3: Неправильно введен ребус!"},
      {{"a=b", "abcdefghijk=a"}, "Ребус 2: Не более 10 различных букв!"},
      {{"abcdef=g", "hijk=l"}, "Не более 10 различных букв во всех ребусах!"},
      // One rebus is a single solve run, refused as ever.
      {{"ab"}, "Вы неправильно ввели ребус!"},
  };
  for (const auto& c : cases) {
    const SystemRun run = RunSystem(c.rebuses, true);
    EXPECT_EQ(run.outcome.ending, RunOutcome::Ending::kRefused) << c.message;
    EXPECT_EQ(run.outcome.refusal, c.message);
    // A refusal comes before any solution is listed, so the output must hold no lines at all.
    EXPECT_TRUE(run.lines.empty());
  }
}

TEST(SystemSolverTest, ALimitListsTheFirstLinesAndSaysWhetherMoreExist) {
  // Covers a real system and a single rebus, as the limit has to behave the same for both.
  for (const std::vector<std::string>& rebuses :
       {std::vector<std::string>{"a+b=c", "c*d=ab"}, std::vector<std::string>{"a+b=cd"}}) {
    const SystemRun all = RunSystem(rebuses, true);
    const std::int64_t total = all.outcome.count;
    // With more than three solutions, the limits 1, 3 and total - 1 all lie below the total, so
    // each of them must cut the list.
    ASSERT_GT(total, 3) << rebuses[0];
    // The limit total - 1 is the tightest case: just one further solution exists, and the run
    // still has to notice it.
    for (const std::int64_t limit : {std::int64_t{1}, std::int64_t{3}, total - 1}) {
      const SystemRun run = RunSystem(rebuses, true, limit);
      EXPECT_EQ(run.outcome.ending, RunOutcome::Ending::kLimited) << rebuses[0] << " " << limit;
      EXPECT_EQ(run.outcome.count, limit);
      // A limited run must give the leading part of the full list in the same order, not just any
      // lines of that number. The iterator stays in range because limit is less than the total.
      EXPECT_EQ(run.lines, std::vector<std::string>(all.lines.begin(), all.lines.begin() + limit));
    }
    // A limit that every solution fits in finds them all.
    for (const std::int64_t limit : {total, total + 1}) {
      // With limit equal to total the last allowed line is also the last solution, so the run must
      // end as finished rather than limited.
      const SystemRun run = RunSystem(rebuses, true, limit);
      EXPECT_EQ(run.outcome.ending, RunOutcome::Ending::kFinished) << rebuses[0] << " " << limit;
      EXPECT_EQ(run.lines, all.lines);
    }
  }
}

TEST(SystemSolverTest, AStopBeforeTheSearchEndsListsNothing) {
  std::stop_source stop;
  // The stop is already requested when the run begins, so the result does not depend on timing.
  stop.request_stop();
  TEvaluator evaluator;
  RecordingOutput output;
  RunControl control;
  control.stop = stop.get_token();
  const RunOutcome outcome =
      SolveSystem({"abcde=fghij", "a+b=c"}, false, evaluator, output, control);
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::kStopped);
  EXPECT_TRUE(output.Results().empty());
}

}  // namespace
}  // namespace tsifroslov
