// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/composer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "rebus/run_control.h"
#include "support/recording_output.h"

namespace tsifroslov {
namespace {

using ::testing::ElementsAreArray;
using Calls = std::vector<std::string>;

const std::string kCaptionTime = "0:00:07";

RunControl FixedClock() {
  RunControl control;
  control.format_elapsed = [](std::chrono::milliseconds) { return kCaptionTime; };
  return control;
}

Calls Compose(const std::string& word, const RunControl& control = FixedClock()) {
  RecordingOutput output;
  ComposeRebuses(word, output, control);
  return output.calls;
}

Calls Refusal(const std::string& message) {
  return {"SetStatus(Статус: Проверка условий)", "ShowError(" + message + ", Ошибка!)",
          "SetStatus(Статус: Проверьте ввод ребуса!)"};
}

// The calls of a run that passed its checks, up to the progress maximum.
Calls RunStart(std::int32_t maximum) {
  return {"SetStatus(Статус: Проверка условий)", "SetInputsEnabled(false)", "ClearResults()",
          "SetStatus(Статус: Подбор решения!)", "SetProgressMax(" + std::to_string(maximum) + ")"};
}

const Calls kEndSteps = {"SetInputsEnabled(true)", "SetProgressPosition(0)", "FocusInput()"};

// The whole call sequence of a completed run; `walk` is what happens between the progress
// maximum and the end of the run.
Calls CompletedRun(std::int32_t maximum, const Calls& walk) {
  Calls calls = RunStart(maximum);
  calls.insert(calls.end(), walk.begin(), walk.end());
  calls.insert(calls.end(), {"SetWindowCaption(Цифрослов: " + kCaptionTime + ")",
                             "SetStatus(Статус: Ввод слова)"});
  calls.insert(calls.end(), kEndSteps.begin(), kEndSteps.end());
  return calls;
}

// A stopped run sets neither the caption with its time nor the end status.
Calls StoppedRun(std::int32_t maximum, const Calls& walk) {
  Calls calls = RunStart(maximum);
  calls.insert(calls.end(), walk.begin(), walk.end());
  calls.insert(calls.end(), kEndSteps.begin(), kEndSteps.end());
  return calls;
}

// The walk of a run with at most 999 counter values: its one progress report is at counter 0,
// after the line of that value when it is listed.
Calls ShortWalk(const std::vector<std::string>& lines, bool first_line_at_zero) {
  Calls walk;
  for (const std::string& line : lines) walk.push_back("AddResult(" + line + ")");
  walk.insert(walk.begin() + (first_line_at_zero ? 1 : 0), "SetProgressPosition(0)");
  return walk;
}

std::int32_t Bound(std::size_t gaps) {
  std::int32_t bound = 1;
  for (std::size_t i = 0; i < gaps; ++i) bound *= 10;
  return bound - 1;
}

// The signs of the digits 0 to 6, written out here rather than taken from the composer: digit 5
// joins its neighbours, and no digit above 6 is ever placed.
const std::string kSignOfDigit[] = {"+", "-", "*", "/", "^", "", "="};

// The walk told step by step: every digit taken by division, every line built from the signs
// above, and a line listed when it holds exactly one "=". Stops after reporting progress at
// `stop_at`.
Calls LiteralWalk(const std::vector<std::string>& elements, int highest_digit,
                  std::int64_t stop_at = -1) {
  const int gaps = static_cast<int>(elements.size()) - 1;
  const std::int64_t bound = Bound(elements.size() - 1);
  Calls walk;
  for (std::int64_t counter = 0; counter <= bound; ++counter) {
    std::string line = elements[0];
    bool dropped = false;
    std::int64_t power = 1;
    for (int i = 0; i < gaps && !dropped; ++i, power *= 10) {
      const auto digit = counter % (power * 10) / power;
      dropped = digit > highest_digit;
      if (!dropped) {
        line += kSignOfDigit[static_cast<std::size_t>(digit)];
        line += elements[static_cast<std::size_t>(i) + 1];
      }
    }
    if (!dropped && std::count(line.begin(), line.end(), '=') == 1)
      walk.push_back("AddResult(" + line + ")");
    if (counter % 1000 == 0) {
      walk.push_back("SetProgressPosition(" + std::to_string(counter) + ")");
      if (counter == stop_at) break;
    }
  }
  return walk;
}

// `count` characters cycling through the first `distinct` of `alphabet`.
std::string Repeat(const std::vector<std::string>& alphabet, std::size_t distinct,
                   std::size_t count) {
  std::string word;
  for (std::size_t i = 0; i < count; ++i) word += alphabet[i % distinct];
  return word;
}

const std::vector<std::string> kCyrillic = {"А", "Б", "В", "Г", "Д", "Е",
                                            "Ж", "З", "И", "К", "Л", "М"};
const std::vector<std::string> kLatin = {"a", "b", "c", "d", "e", "f",
                                         "g", "h", "i", "j", "k", "l"};

TEST(ComposeRebuses, WorkedExampleListsTwelveLinesInCounterOrder) {
  const std::vector<std::string> lines = {"А=Б+В", "А=Б-В", "А=Б*В", "А=Б/В", "А=Б^В", "А=БВ",
                                          "А+Б=В", "А-Б=В", "А*Б=В", "А/Б=В", "А^Б=В", "АБ=В"};
  EXPECT_THAT(Compose("АБВ"), ElementsAreArray(CompletedRun(99, ShortWalk(lines, false))));
}

TEST(ComposeRebuses, ShortWordsGiveTheirWholeCallSequence) {
  struct Case {
    std::string word;
    std::int32_t maximum;
    std::vector<std::string> lines;
    bool first_line_at_zero;
  };
  const std::vector<Case> cases = {
      {"АБ", 9, {"А=Б"}, false},
      {"А=БВ", 9, {"А=Б+В", "А=Б-В", "А=Б*В", "А=Б/В", "А=Б^В", "А=БВ"}, true},
      {"АБ=В", 9, {"А+Б=В", "А-Б=В", "А*Б=В", "А/Б=В", "А^Б=В", "АБ=В"}, true},
      {"А=Б", 0, {"А=Б"}, true},
      {"А + Б", 9, {"А=Б"}, false},
      {"(А)+(Б)", 9, {"А=Б"}, false},
      {" (А.Б, -*/^) ", 9, {"А=Б"}, false},
      {"Аа", 9, {"А=а"}, false},
      {"А1", 9, {"А=1"}, false},
      {"=А=Б", 999, {}, false},
      {"==", 9, {}, false},
      // A lone "=" at the end stays on the character before it.
      {"А=", 0, {"А="}, true},
      // Bytes that are no valid UTF-8 are characters of their own and come back unchanged.
      {"\xFF\xD0", 9, {"\xFF=\xD0"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_THAT(Compose(c.word), ElementsAreArray(CompletedRun(
                                     c.maximum, ShortWalk(c.lines, c.first_line_at_zero))));
  }
}

TEST(ComposeRebuses, WalksMatchTheLiteralCounterWalk) {
  struct Case {
    std::string word;
    std::vector<std::string> elements;
    int highest_digit;
  };
  const std::vector<Case> cases = {
      {"АБ=ВГ", {"А", "Б=В", "Г"}, 5},
      {"=АБ", {"=", "А", "Б"}, 6},
      {"АБВ=", {"А", "Б", "В="}, 5},
      {"А(Б+В)-Г*Д", {"А", "Б", "В", "Г", "Д"}, 6},
      {"АБВГД=", {"А", "Б", "В", "Г", "Д="}, 5},
      {"АБВГДЕ", {"А", "Б", "В", "Г", "Д", "Е"}, 6},
      {"=АБВГД", {"=", "А", "Б", "В", "Г", "Д"}, 6},
      {"АБ=ВГДЕЖ", {"А", "Б=В", "Г", "Д", "Е", "Ж"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_THAT(Compose(c.word),
                ElementsAreArray(CompletedRun(Bound(c.elements.size() - 1),
                                              LiteralWalk(c.elements, c.highest_digit))));
  }
}

TEST(ComposeRebuses, ThreeElementWordsListThirtySixLines) {
  struct Case {
    std::string word;
    std::string first;
    std::string last;
  };
  const std::vector<Case> cases = {
      {"АБ=ВГ", "А+Б=В+Г", "АБ=ВГ"},
      {"=АБ", "=+А+Б", "=АБ"},
      {"АБВ=", "А+Б+В=", "АБВ="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    RecordingOutput output;
    ComposeRebuses(c.word, output, FixedClock());
    const std::vector<std::string> lines = output.Results();
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines.front(), c.first);
    EXPECT_EQ(lines.back(), c.last);
    for (const std::string& line : lines) {
      EXPECT_EQ(std::count(line.begin(), line.end(), '='), 1) << line;
      EXPECT_EQ(line.substr(0, 1), c.first.substr(0, 1)) << line;
    }
  }
}

TEST(ComposeRebuses, LineCountsFollowTheGapCount) {
  for (std::size_t gaps = 1; gaps <= 6; ++gaps) {
    SCOPED_TRACE(gaps);
    std::size_t free_count = gaps;
    std::size_t fixed_count = 6;
    for (std::size_t i = 1; i < gaps; ++i) {
      free_count *= 6;
      fixed_count *= 6;
    }
    const std::string word = Repeat(kCyrillic, gaps + 1, gaps + 1);
    // The fixed "=" glues three characters into one element, so two more letters keep the gaps.
    const std::string fixed_word = "Я=" + Repeat(kCyrillic, gaps + 1, gaps + 1);
    for (const auto& [text, count] : {std::pair{word, free_count}, {fixed_word, fixed_count}}) {
      RecordingOutput output;
      ComposeRebuses(text, output, FixedClock());
      std::vector<std::string> lines = output.Results();
      EXPECT_EQ(lines.size(), count) << text;
      std::sort(lines.begin(), lines.end());
      EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << text;
      ASSERT_GT(output.calls.size(), 4u) << text;
      EXPECT_EQ(output.calls[4], "SetProgressMax(" + std::to_string(Bound(gaps)) + ")") << text;
    }
  }
}

TEST(ComposeRebuses, RefusesInTheOrderOfItsChecks) {
  const std::string too_large = "Слишком большое слово!";
  const std::string too_short = "Недостаточное количество букв в слове!";
  const std::string too_varied = "В слове не может быть более 10 различных знаков!";
  const std::string misplaced_equals = "Ошибка с подстановкой знака \"=\"!";
  struct Case {
    std::string word;
    std::string message;
  };
  const std::vector<Case> cases = {
      // 99 characters fail every check.
      {Repeat(kCyrillic, 11, 96) + "=А=", too_large},
      {Repeat(kLatin, 11, 99), too_large},
      {"", too_short},
      {"А", too_short},
      {"(А)", too_short},
      {" + - А ", too_short},
      {Repeat(kCyrillic, 11, 11), too_varied},
      {"AaBbCcDdEeF", too_varied},
      // Digits and "=" are characters like the letters.
      {"АБВГДЕЖЗ1=2", too_varied},
      {"АБВГДЕЖЗИК=Л=", too_varied},
      {"А=Б=В", misplaced_equals},
      {"А=Б=", misplaced_equals},
      {"АБ==В", misplaced_equals},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_THAT(Compose(c.word), ElementsAreArray(Refusal(c.message)));
  }
}

TEST(ComposeRebuses, CountsTheWordInCharactersNotBytes) {
  // 98 two-byte letters pass the length check and fail only on their eleven distinct letters;
  // one more letter makes the word too large.
  EXPECT_THAT(Compose(Repeat(kCyrillic, 11, 98)),
              ElementsAreArray(Refusal("В слове не может быть более 10 различных знаков!")));
  EXPECT_THAT(Compose(Repeat(kCyrillic, 11, 99)),
              ElementsAreArray(Refusal("Слишком большое слово!")));
  // Ten distinct two-byte letters are ten characters: the word passes every check.
  RunControl stopped = FixedClock();
  std::stop_source source;
  source.request_stop();
  stopped.stop = source.get_token();
  EXPECT_THAT(Compose("АБВГДЕЖЗИК", stopped),
              ElementsAreArray(StoppedRun(999999999, {"SetProgressPosition(0)"})));
}

// The counter holds nine gap digits at most; a word with more gaps is refused before anything is
// locked, like a word that fails a check.
TEST(ComposeRebuses, RefusesMoreThanNineGaps) {
  for (const std::string& word :
       {Repeat(kCyrillic, 10, 11), std::string("ААААААА=ААААА"), std::string("ААААААААААА="),
        std::string("=АААААААААА"), Repeat(kCyrillic, 10, 98)}) {
    SCOPED_TRACE(word);
    EXPECT_THAT(Compose(word), ElementsAreArray(Refusal("Слишком большое слово!")));
  }
}

// Nine gaps are walked; the stop requested before the run ends the walk at its first progress
// report.
TEST(ComposeRebuses, WalksNineGaps) {
  struct Case {
    std::string word;
    std::vector<std::string> elements;
    int highest_digit;
  };
  const std::vector<std::string> ten(10, "А");
  std::vector<std::string> glued_inside = ten;
  glued_inside[5] = "А=А";
  std::vector<std::string> glued_at_end = ten;
  glued_at_end[9] = "А=";
  std::vector<std::string> leading_equals = ten;
  leading_equals[0] = "=";
  const std::vector<Case> cases = {
      {"АААААААААА", ten, 6},
      {"АААААА=ААААА", glued_inside, 5},
      {"АААААААААА=", glued_at_end, 5},
      {"=ААААААААА", leading_equals, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    RunControl stopped = FixedClock();
    std::stop_source source;
    source.request_stop();
    stopped.stop = source.get_token();
    EXPECT_THAT(
        Compose(c.word, stopped),
        ElementsAreArray(StoppedRun(999999999, LiteralWalk(c.elements, c.highest_digit, 0))));
  }
}

TEST(ComposeRebuses, StopEndsTheWalkWithTheEndStepsOnly) {
  const std::vector<std::string> elements = {"А", "Б", "В", "Г", "Д", "Е"};
  // 7000 lies in a run of dropped values (digit 3 is 7), 3000 and 0 do not.
  for (std::int32_t stop_at : {0, 3000, 7000, 56000}) {
    SCOPED_TRACE(stop_at);
    std::stop_source source;
    RunControl control = FixedClock();
    control.stop = source.get_token();
    RecordingOutput output;
    output.on_progress = [&](std::int64_t position) {
      if (position == stop_at) source.request_stop();
    };
    const RunOutcome outcome = ComposeRebuses("АБВГДЕ", output, control);
    EXPECT_THAT(output.calls,
                ElementsAreArray(StoppedRun(99999, LiteralWalk(elements, 6, stop_at))));
    EXPECT_EQ(outcome.ending, RunOutcome::Ending::kStopped);
    EXPECT_EQ(outcome.count, static_cast<std::int64_t>(output.Results().size()));
  }
}

TEST(ComposeRebuses, RefusalKeepsThePreviousRunsLinesAndInputs) {
  RecordingOutput output;
  ComposeRebuses("АБ", output, FixedClock());
  ComposeRebuses("А", output, FixedClock());
  ComposeRebuses("А=Б=В", output, FixedClock());
  Calls expected = CompletedRun(9, ShortWalk({"А=Б"}, false));
  for (const char* message :
       {"Недостаточное количество букв в слове!", "Ошибка с подстановкой знака \"=\"!"}) {
    const Calls refusal = Refusal(message);
    expected.insert(expected.end(), refusal.begin(), refusal.end());
  }
  EXPECT_THAT(output.calls, ElementsAreArray(expected));
}

TEST(ComposeRebuses, CaptionShowsTheFormattedElapsedTime) {
  std::vector<std::chrono::milliseconds> formatted;
  RunControl control;
  control.format_elapsed = [&formatted](std::chrono::milliseconds elapsed) {
    formatted.push_back(elapsed);
    return std::string("vremya");
  };
  RecordingOutput output;
  ComposeRebuses("АБ", output, control);
  ASSERT_EQ(formatted.size(), 1u);
  EXPECT_GE(formatted[0].count(), 0);
  EXPECT_EQ(
      std::count(output.calls.begin(), output.calls.end(), "SetWindowCaption(Цифрослов: vremya)"),
      1);
}

// What a run returns agrees with what it reported.
TEST(ComposeRebuses, OutcomeSaysHowTheRunEnded) {
  struct Case {
    std::string word;
    RunOutcome::Ending ending;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"АБВ", RunOutcome::Ending::kFinished, ""},
      {"А=Б", RunOutcome::Ending::kFinished, ""},
      {"А", RunOutcome::Ending::kRefused, "Недостаточное количество букв в слове!"},
      {"А=Б=В", RunOutcome::Ending::kRefused, "Ошибка с подстановкой знака \"=\"!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    RecordingOutput output;
    const RunOutcome outcome = ComposeRebuses(c.word, output, FixedClock());
    EXPECT_EQ(outcome.ending, c.ending);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_EQ(outcome.count, static_cast<std::int64_t>(output.Results().size()));
  }
}
}  // namespace
}  // namespace tsifroslov
