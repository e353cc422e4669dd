// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "evaluator/evaluation_failure.h"
#include "rebus/run_control.h"
#include "rebus/text_routines.h"
#include "support/recording_output.h"

namespace tsifroslov {
namespace {

using Calls = std::vector<std::string>;

const std::string kElapsed = "0:00:42";

RunControl FixedCaption() {
  RunControl control;
  control.format_elapsed = [](std::chrono::milliseconds) { return kElapsed; };
  return control;
}

Calls Solve(const std::string& text, bool lead_nil) {
  RecordingOutput output;
  SolveRebus(text, lead_nil, EnsureSharedEvaluator(), output, FixedCaption());
  return output.calls;
}

Calls Concat(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Calls kStart = {"SetInputsEnabled(false)", "SetStatus(Статус: Проверка)",
                      "SetResultsHeader(Найденные решения:)", "RepaintWindow()"};
const Calls kEndSteps = {"SetInputsEnabled(true)", "SetProgressPosition(0)", "FocusInput()"};

Calls Refused(const std::string& message) {
  return Concat(
      {kStart,
       {"ShowError(" + message + ", Ошибка!)", "SetStatus(Статус: Проверьте ввод ребуса!)"},
       kEndSteps});
}

Calls SearchStart(std::int64_t maximum) {
  return {"ClearResults()", "SetStatus(Статус: Подбор решений)", "RepaintWindow()",
          "SetProgressMax(" + std::to_string(maximum) + ")"};
}

Calls Finish(std::size_t count) {
  return {"SetWindowCaption(Цифрослов: " + kElapsed + ")",
          "SetResultsHeader(Найдено " + std::to_string(count) + " решений)",
          "SetStatus(Статус: Готово)"};
}

// The whole sequence of a run that passes the checks; `walk` is what the search reports.
Calls Completed(std::int64_t maximum, const Calls& walk, std::size_t count) {
  return Concat({kStart, SearchStart(maximum), walk, Finish(count), kEndSteps});
}

Calls Added(const std::vector<std::string>& lines) {
  Calls calls;
  for (const std::string& line : lines) calls.push_back("AddResult(" + line + ")");
  return calls;
}

std::vector<std::string> ResultsOf(const Calls& calls) {
  std::vector<std::string> results;
  for (const std::string& call : calls) {
    if (call.starts_with("AddResult(")) results.push_back(call.substr(10, call.size() - 11));
  }
  return results;
}

// --- An oracle for rebuses written with Latin small letters ------------------------------------

// Digit of each letter 'a'..'z', -1 for letters without one.
using Assignment = std::array<int, 26>;

long long NumberOf(std::string_view word, const Assignment& digits) {
  long long value = 0;
  for (const char letter : word)
    value = value * 10 + digits[static_cast<std::size_t>(letter - 'a')];
  return value;
}

// Every assignment of distinct digits to `letters` (in order of first occurrence) that
// `holds`, in increasing counter order, written into `prepared`. Enumerated by nested choice
// from the last letter (the counter's top digit) down, each digit ascending.
std::vector<std::string> ExpectedLines(const std::string& prepared, const std::string& letters,
                                       const std::function<bool(const Assignment&)>& holds) {
  std::vector<std::string> lines;
  Assignment digits;
  digits.fill(-1);
  std::array<bool, 10> used{};
  std::function<void(int)> choose = [&](int index) {
    if (index < 0) {
      if (!holds(digits)) return;
      std::string line = prepared;
      for (char& ch : line) {
        if (ch >= 'a' && ch <= 'z')
          ch = static_cast<char>('0' + digits[static_cast<std::size_t>(ch - 'a')]);
      }
      lines.push_back(line);
      return;
    }
    for (int d = 0; d < 10; ++d) {
      if (used[static_cast<std::size_t>(d)]) continue;
      used[static_cast<std::size_t>(d)] = true;
      digits[static_cast<std::size_t>(letters[static_cast<std::size_t>(index)] - 'a')] = d;
      choose(index - 1);
      used[static_cast<std::size_t>(d)] = false;
    }
  };
  choose(static_cast<int>(letters.size()) - 1);
  return lines;
}

// The counter value at which `line` was found: letter j's digit at position j - 1.
std::int64_t CounterOf(const std::string& line, const std::string& prepared,
                       const std::string& letters) {
  std::int64_t counter = 0;
  std::int64_t power = 1;
  for (const char letter : letters) {
    counter += (line[prepared.find(letter)] - '0') * power;
    power *= 10;
  }
  return counter;
}

// The exact search report of a rebus with at most five letters. A repeated pair's lower position
// is then at most 3, so no skip passes over a multiple of 1000: every one from 1000 to 10^n is
// reported, after the lines found below it and before the lines found above it.
Calls ExactWalk(const std::vector<std::string>& lines, const std::string& prepared,
                const std::string& letters) {
  std::int64_t top = 1;
  for (std::size_t i = 0; i < letters.size(); ++i) top *= 10;
  Calls walk;
  auto line = lines.begin();
  for (std::int64_t position = 1000; position <= top; position += 1000) {
    for (; line != lines.end() && CounterOf(*line, prepared, letters) < position; ++line) {
      walk.push_back("AddResult(" + *line + ")");
    }
    walk.push_back("SetProgressPosition(" + std::to_string(position) + ")");
  }
  return walk;
}

// Checks the search part of a completed run of an ASCII rebus: the positions are increasing
// multiples of 1000 that end at 10^n, the counter's final value, and every line falls between
// the positions reported before and after it.
void ExpectWellFormedWalk(const Calls& calls, const std::string& prepared,
                          const std::string& letters) {
  std::int64_t top = 1;
  for (std::size_t i = 0; i < letters.size(); ++i) top *= 10;

  const Calls head = Concat({kStart, SearchStart(top - 1)});
  ASSERT_GE(calls.size(), head.size() + Finish(0).size() + kEndSteps.size());
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
  EXPECT_EQ(Calls(calls.end() - static_cast<std::ptrdiff_t>(kEndSteps.size()), calls.end()),
            kEndSteps);

  std::int64_t last_position = 0;
  std::int64_t last_counter = -1;
  const auto walk_end =
      calls.end() - static_cast<std::ptrdiff_t>(kEndSteps.size() + Finish(0).size());
  for (auto call = calls.begin() + static_cast<std::ptrdiff_t>(head.size()); call != walk_end;
       ++call) {
    if (call->starts_with("SetProgressPosition(")) {
      const std::int64_t position = std::stoll(call->substr(20));
      EXPECT_EQ(position % 1000, 0) << position;
      EXPECT_GT(position, last_position);
      EXPECT_GT(position, last_counter);
      last_position = position;
    } else {
      ASSERT_TRUE(call->starts_with("AddResult(")) << *call;
      const std::int64_t counter = CounterOf(call->substr(10), prepared, letters);
      EXPECT_GT(counter, last_counter);
      EXPECT_GE(counter, last_position);
      last_counter = counter;
    }
  }
  EXPECT_EQ(last_position, top);
}

// --- Refusals ---------------------------------------------------------------------------------

TEST(SolveRebusTest, RefusedTextShowsItsMessageAndChangesNothingElse) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", "Вы неправильно ввели ребус!"},
      {"ab", "Вы неправильно ввели ребус!"},
      {"a=b=c", "Вы неправильно ввели ребус!"},
      {"==a", "Вы неправильно ввели ребус!"},
      // A second "=" is found before the missing letter.
      {"1=2=3", "Вы неправильно ввели ребус!"},
      {"==", "Вы неправильно ввели ребус!"},
      {" = = ", "Вы неправильно ввели ребус!"},
      {"2+2=4", "Неправильно введен ребус!"},
      {"=", "Неправильно введен ребус!"},
      {" ( 1 ) = , ", "Неправильно введен ребус!"},
      {"abcdefghijk=a", "Не более 10 различных букв!"},
      {"ABCDEfghij=k", "Не более 10 различных букв!"},
      // Eleven Cyrillic letters: counted as characters, not bytes.
      {"абвгдежзий=к", "Не более 10 различных букв!"},
  };
  // No ClearResults and no caption: the lines and caption of an earlier run stay.
  for (const Case& c : cases) {
    for (const bool lead_nil : {true, false}) {
      EXPECT_EQ(Solve(c.text, lead_nil), Refused(c.message)) << c.text;
    }
  }
}

// --- Small rebuses, whole call sequences ------------------------------------------------------

TEST(SolveRebusTest, SumOfTwoLettersListsAllSolutionsInCounterOrder) {
  const std::vector<std::string> lines = ExpectedLines("a+b=c", "abc", [](const Assignment& d) {
    return d['a' - 'a'] + d['b' - 'a'] == d['c' - 'a'];
  });
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(Calls(lines.begin(), lines.begin() + 4), (Calls{"2+1=3", "1+2=3", "3+1=4", "1+3=4"}));
  // The last skip, from 990, lands on 1000, beyond the maximum of 999.
  EXPECT_EQ(Solve("a+b=c", true),
            Completed(999, Concat({Added(lines), {"SetProgressPosition(1000)"}}), 32));
}

TEST(SolveRebusTest, SmallRebusesGiveTheirWholeSequence) {
  std::vector<std::string> division;
  for (char d = '1'; d <= '9'; ++d) division.push_back(std::string(1, d) + "/0=" + d);
  division.emplace_back("0/1=0");
  for (char d = '2'; d <= '9'; ++d) division.push_back(std::string(1, d) + "/1=" + d);
  for (char d = '2'; d <= '9'; ++d) division.push_back(std::string("0/") + d + "=0");
  ASSERT_EQ(division.size(), 26u);

  std::vector<std::string> identities;
  std::vector<std::string> zero_led;
  for (char d = '0'; d <= '9'; ++d) {
    identities.push_back(std::string(1, d) + "=" + d);
    zero_led.push_back(std::string("0") + d + "=" + d);
  }

  struct Case {
    std::string text;
    bool lead_nil;
    std::int64_t maximum;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // A lone zero is no leading zero.
      {"a=a", true, 9, identities},
      {"a=a", false, 9, identities},
      // An empty side counts as 0.
      {"=a", true, 9, {"=0"}},
      {"a/b=a", true, 99, division},
      // Typed digits stay and take part in the leading-zero test.
      {"0a=a", true, 9, {}},
      {"0a=a", false, 9, zero_led},
      {"ab=ba", false, 99, {}},
      // Two forms of one Cyrillic letter are two letters, which must differ.
      {"Аб=аб", false, 999, {}},
  };
  for (const Case& c : cases) {
    // Three letters end their walk on 1000; fewer never reach a multiple of 1000.
    const Calls walk =
        c.maximum == 999 ? Concat({Added(c.lines), {"SetProgressPosition(1000)"}}) : Added(c.lines);
    EXPECT_EQ(Solve(c.text, c.lead_nil), Completed(c.maximum, walk, c.lines.size()))
        << c.text << " " << c.lead_nil;
  }
}

TEST(SolveRebusTest, SpacesAndLatinCapitalsAreFoldedAway) {
  const Calls folded = Solve(" A B = a b ", true);
  EXPECT_EQ(folded, Solve("ab=ab", true));
  const std::vector<std::string> lines =
      ExpectedLines("ab=ab", "ab", [](const Assignment& d) { return d['a' - 'a'] != 0; });
  EXPECT_EQ(ResultsOf(folded), lines);
  EXPECT_EQ(lines.size(), 81u);
}

TEST(SolveRebusTest, EveryLatinCapitalAndNoOtherCharacterIsFolded) {
  for (char capital = 'A'; capital <= 'Z'; ++capital) {
    const std::string small(1, static_cast<char>(capital - 'A' + 'a'));
    EXPECT_EQ(Solve(std::string{capital, '='} + small, false),
              Solve(std::string(small).append("=").append(small), false))
        << capital;
  }
  // Neighbours of the Latin capitals and the capitals of other scripts stay letters of their
  // own: two different letters never take one digit, so nothing is found.
  const std::pair<std::string, std::string> kept_apart[] = {
      {"@", "`"}, {"[", "{"},       {"\\", "|"},     {"]", "}"}, {"_", "\x7F"},
      {"А", "а"}, {"Я", "я"},       {"Ё", "ё"},      {"À", "à"}, {"Ä", "ä"},
      {"Ω", "ω"}, {"\xC1", "\xE1"}, {"\xD0", "\xF0"}};
  for (const auto& [first, second] : kept_apart) {
    const Calls calls = Solve(std::string(first).append("=").append(second), false);
    EXPECT_EQ(ResultsOf(calls), std::vector<std::string>{}) << first << " " << second;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetResultsHeader(Найдено 0 решений)"),
              calls.end())
        << first << " " << second;
  }
}

// --- Larger rebuses ---------------------------------------------------------------------------

bool SendMoreMoney(const Assignment& d) {
  return NumberOf("send", d) + NumberOf("more", d) == NumberOf("money", d);
}

TEST(SolveRebusTest, SendMoreMoneyWithLeadingZerosRefused) {
  const Calls calls = Solve("SEND + MORE = MONEY", true);
  EXPECT_EQ(ResultsOf(calls), Calls{"9567+1085=10652"});
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(Calls(calls.end() - 6, calls.end()), Concat({Finish(1), kEndSteps}));
  ExpectWellFormedWalk(calls, "send+more=money", "sendmory");
}

TEST(SolveRebusTest, SendMoreMoneyWithLeadingZerosAllowed) {
  const Calls calls = Solve("SEND + MORE = MONEY", false);
  const std::vector<std::string> lines =
      ExpectedLines("send+more=money", "sendmory", SendMoreMoney);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines.front(), "6853+0728=07581");
  EXPECT_EQ(ResultsOf(calls), lines);
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(Calls(calls.end() - 6, calls.end()), Concat({Finish(25), kEndSteps}));
  ExpectWellFormedWalk(calls, "send+more=money", "sendmory");
}

// Verifies a line of 'abcd*e=fghij' on its own: ten distinct digits that make it hold.
void ExpectTenLetterSolution(const std::string& line) {
  ASSERT_EQ(line.size(), 12u) << line;
  ASSERT_EQ(line[4], '*');
  ASSERT_EQ(line[6], '=');
  std::string digits = line.substr(0, 4) + line[5] + line.substr(7);
  std::array<bool, 10> seen{};
  for (const char d : digits) {
    ASSERT_TRUE(d >= '0' && d <= '9') << line;
    EXPECT_FALSE(seen[static_cast<std::size_t>(d - '0')]) << line;
    seen[static_cast<std::size_t>(d - '0')] = true;
  }
  EXPECT_EQ(std::stoll(line.substr(0, 4)) * (line[5] - '0'), std::stoll(line.substr(7))) << line;
}

TEST(SolveRebusTest, TenLettersAreEnumeratedToTheEnd) {
  const Calls calls = Solve("abcd*e=fghij", false);
  const std::vector<std::string> results = ResultsOf(calls);
  for (const std::string& line : results) ExpectTenLetterSolution(line);
  EXPECT_EQ(results, ExpectedLines("abcd*e=fghij", "abcdefghij", [](const Assignment& d) {
              return NumberOf("abcd", d) * d['e' - 'a'] == NumberOf("fghij", d);
            }));
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(Calls(calls.end() - 6, calls.end()), Concat({Finish(results.size()), kEndSteps}));
  ExpectWellFormedWalk(calls, "abcd*e=fghij", "abcdefghij");
}

// --- Candidates that do not evaluate ----------------------------------------------------------

TEST(SolveRebusTest, OverflowingTermIsNoSolution) {
  // For a = 9 the power overflows and its term falls back to 0, which would make 'e+0=e' hold.
  const Calls calls = Solve("e+a^bcd=e", true);
  const std::vector<std::string> results = ResultsOf(calls);
  EXPECT_EQ(std::count(results.begin(), results.end(), "1+9^876=1"), 0);
  const std::vector<std::string> lines =
      ExpectedLines("e+a^bcd=e", "eabcd", [](const Assignment& d) { return d['a' - 'a'] == 0; });
  EXPECT_EQ(results, lines);
  EXPECT_EQ(calls, Completed(99999, ExactWalk(lines, "e+a^bcd=e", "eabcd"), lines.size()));
}

TEST(SolveRebusTest, OverflowingOutermostSumDoesNotEndTheRun) {
  // With a = 1 the two top-level terms are finite but their sum is not; the first such
  // candidate (counter 231) comes long before the first solution (counter 3120).
  EXPECT_THROW(EvaluateText("1*9^323+1*9^323+3+2"), EvaluationFailure);
  const Calls calls = Solve("a*9^323+a*9^323+b+c=d", true);
  const std::vector<std::string> lines =
      ExpectedLines("a*9^323+a*9^323+b+c=d", "abcd", [](const Assignment& d) {
        return d['a' - 'a'] == 0 && d['b' - 'a'] + d['c' - 'a'] == d['d' - 'a'];
      });
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(calls, Completed(9999, ExactWalk(lines, "a*9^323+a*9^323+b+c=d", "abcd"), 32));
}

// --- Run control ------------------------------------------------------------------------------

TEST(SolveRebusTest, StopRequestEndsTheWalkWithTheEndSteps) {
  // Past the first solution, which is found at counter 12703586.
  constexpr std::int64_t kStopFrom = 20'000'000;
  std::stop_source stop;
  RecordingOutput output;
  std::int64_t stopped_at = 0;
  output.on_progress = [&](std::int64_t position) {
    if (position >= kStopFrom && !stop.stop_requested()) {
      stopped_at = position;
      stop.request_stop();
    }
  };
  RunControl control = FixedCaption();
  control.stop = stop.get_token();
  const RunOutcome outcome =
      SolveRebus("send+more=money", false, EnsureSharedEvaluator(), output, control);

  std::vector<std::string> found_before;
  for (const std::string& line : ExpectedLines("send+more=money", "sendmory", SendMoreMoney)) {
    if (CounterOf(line, "send+more=money", "sendmory") < stopped_at) found_before.push_back(line);
  }
  ASSERT_FALSE(found_before.empty());
  EXPECT_EQ(ResultsOf(output.calls), found_before);
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::kStopped);
  EXPECT_EQ(outcome.count, static_cast<std::int64_t>(found_before.size()));

  // The walk ends at the position where the stop was seen; no finish steps follow.
  const Calls tail =
      Concat({{"SetProgressPosition(" + std::to_string(stopped_at) + ")"}, kEndSteps});
  ASSERT_GE(output.calls.size(), tail.size());
  EXPECT_EQ(
      Calls(output.calls.end() - static_cast<std::ptrdiff_t>(tail.size()), output.calls.end()),
      tail);
  for (const std::string& call : output.calls) {
    EXPECT_FALSE(call.starts_with("SetWindowCaption(")) << call;
    EXPECT_FALSE(call.starts_with("SetResultsHeader(Найдено")) << call;
    EXPECT_NE(call, "SetStatus(Статус: Готово)");
  }
}

TEST(SolveRebusTest, CaptionShowsTheFormattedElapsedTime) {
  std::vector<std::chrono::milliseconds> elapsed;
  RunControl control;
  control.format_elapsed = [&](std::chrono::milliseconds time) {
    elapsed.push_back(time);
    return std::string("T");
  };
  RecordingOutput output;
  const RunOutcome outcome = SolveRebus("a+b=c", true, EnsureSharedEvaluator(), output, control);
  ASSERT_EQ(elapsed.size(), 1u);
  EXPECT_EQ(outcome.elapsed, elapsed.front());
  EXPECT_GE(elapsed.front().count(), 0);
  EXPECT_EQ(std::count(output.calls.begin(), output.calls.end(), "SetWindowCaption(Цифрослов: T)"),
            1);
}

// What a run returns agrees with what it reported.
TEST(SolveRebusTest, OutcomeSaysHowTheRunEnded) {
  struct Case {
    std::string text;
    RunOutcome::Ending ending;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"a+b=c", RunOutcome::Ending::kFinished, ""},
      {"send+more=money", RunOutcome::Ending::kFinished, ""},
      {"1+1=2", RunOutcome::Ending::kRefused, "Неправильно введен ребус!"},
      {"a+b", RunOutcome::Ending::kRefused, "Вы неправильно ввели ребус!"},
      {"abcdefghijk=a", RunOutcome::Ending::kRefused, "Не более 10 различных букв!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingOutput output;
    const RunOutcome outcome = SolveRebus(c.text, true, EnsureSharedEvaluator(), output);
    EXPECT_EQ(outcome.ending, c.ending);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_EQ(outcome.count, static_cast<std::int64_t>(ResultsOf(output.calls).size()));
  }
}

}  // namespace
}  // namespace tsifroslov
