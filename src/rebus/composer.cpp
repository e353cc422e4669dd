// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/composer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rebus/composed_lines.h"
#include "rebus/letter_limit.h"
#include "rebus/powers_of_ten.h"
#include "rebus/text_routines.h"
#include "rebus/utf8.h"

namespace tsifroslov {

namespace {

constexpr std::size_t kMaxWordLength = 98;
// Each distinct character of a composed line will stand for a digit, as a rebus letter does.
constexpr std::size_t kMaxDistinctCharacters = kLetterLimit;
// The counter is a signed 32-bit value, so 10^g - 1 must stay within it.
constexpr int kMaxGaps = 9;

constexpr auto kPowersOfTen = PowersOfTen<std::int32_t, kMaxGaps + 1>();

constexpr std::int32_t kProgressStep = 1000;

// The message of the first check that the cleaned word fails, if any.
std::optional<std::string> FailedCheck(const std::string& word, std::size_t length) {
  if (length > kMaxWordLength) return "Слишком большое слово!";
  if (length < 2) return "Недостаточное количество букв в слове!";
  if (CountCharacters(DistinctLetters(word)) > kMaxDistinctCharacters) {
    return "В слове не может быть более 10 различных знаков!";
  }
  // "=" is a single byte that never occurs inside another character, so a byte search finds it.
  const std::size_t first_equals = word.find('=');
  if (first_equals != std::string::npos && first_equals != 0 && first_equals != word.size() - 1 &&
      EqualsCountWrong(word)) {
    return "Ошибка с подстановкой знака \"=\"!";
  }
  return std::nullopt;
}

int CountEquals(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '='));
}

// Walks the counter from 0 to 10^g - 1; digit i of the counter is the sign index of gap i.
// The digits are kept as an odometer, and once a digit passes the highest index every value up
// to its next carry is dropped in one step: all of them have that digit too high. Progress is
// still reported at each multiple of 1000 among them. Returns false, early, when a stop is
// requested; `count` is the number of lines listed.
bool Walk(const ComposeLayout& layout, ComposerOutput& output, const RunControl& control,
          std::int64_t& count) {
  const int gaps = static_cast<int>(layout.elements.size()) - 1;
  const std::int32_t end = kPowersOfTen[static_cast<std::size_t>(gaps)];
  const int dropped_digits = 9 - layout.highest_digit;

  int fixed_equals = 0;
  for (const std::string& element : layout.elements) fixed_equals += CountEquals(element);

  // Reports progress for every multiple of 1000 in [from, to); false when asked to stop.
  auto report_progress = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t at = (from + kProgressStep - 1) / kProgressStep * kProgressStep; at < to;
         at += kProgressStep) {
      output.SetProgressPosition(at);
      if (control.stop.stop_requested()) return false;
    }
    return true;
  };

  std::array<int, kMaxGaps> digits{};
  std::string line;
  std::int32_t counter = 0;
  while (true) {
    // The elements' "=" and the gaps' "=" make up those of the line, so only the lines that
    // are listed need to be built.
    int equals = fixed_equals;
    for (int i = 0; i < gaps; ++i)
      equals += digits[static_cast<std::size_t>(i)] == kEqualsDigit ? 1 : 0;
    if (equals == 1) {
      line.clear();
      WriteComposedLine(layout, digits.data(), line);
      output.AddResult(line);
      ++count;
    }
    if (!report_progress(counter, counter + 1)) return false;

    ++counter;
    int gap = 0;
    ++digits[0];
    while (gap < gaps && digits[static_cast<std::size_t>(gap)] > layout.highest_digit) {
      // The lower digits are all 0 here; every value until this digit carries is dropped.
      const std::int32_t dropped = dropped_digits * kPowersOfTen[static_cast<std::size_t>(gap)];
      if (!report_progress(counter, counter + dropped)) return false;
      counter += dropped;
      digits[static_cast<std::size_t>(gap)] = 0;
      ++gap;
      if (gap < gaps) ++digits[static_cast<std::size_t>(gap)];
    }
    if (counter == end) return true;
  }
}

}  // namespace

RunOutcome ComposeRebuses(const std::string& word, ComposerOutput& output,
                          const RunControl& control) {
  const auto start = std::chrono::steady_clock::now();
  const std::string cleaned = CleanWord(word);
  output.SetStatus("Статус: Проверка условий");

  // Counted before it is split, so a pasted megabyte is refused without a list of its characters.
  std::optional<std::string> refusal = FailedCheck(cleaned, CountCharacters(cleaned));
  ComposeLayout layout;
  if (!refusal) {
    layout = MakeLayout(SplitCharacters(cleaned));
    if (static_cast<int>(layout.elements.size()) - 1 > kMaxGaps) refusal = "Слишком большое слово!";
  }
  if (refusal) {
    output.ShowError(*refusal, "Ошибка!");
    output.SetStatus("Статус: Проверьте ввод ребуса!");
    return RunOutcome::Refused(std::move(*refusal));
  }

  output.SetInputsEnabled(false);
  output.ClearResults();
  output.SetStatus("Статус: Подбор решения!");
  output.SetProgressMax(kPowersOfTen[layout.elements.size() - 1] - 1);
  std::int64_t count = 0;
  const bool finished = Walk(layout, output, control, count);

  if (!finished) {
    EndRun(output);
    return RunOutcome::Stopped(count);
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  output.SetWindowCaption("Цифрослов: " + control.format_elapsed(elapsed));
  output.SetStatus("Статус: Ввод слова");
  EndRun(output);
  return RunOutcome::Finished(count, elapsed);
}

}  // namespace tsifroslov
