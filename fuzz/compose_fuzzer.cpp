// SPDX-License-Identifier: GPL-3.0-or-later
// ComposeRebuses on any bytes. A refusal must come exactly when the checks say so; otherwise
// every line holds exactly one "=", is the cleaned word with signs placed between its
// characters, and the run lists as many distinct lines as the placements allow. The counters
// that compose-and-solve walks give the same lines, and its refusal is the run's.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rebus/composed_counters.h"
#include "rebus/composed_lines.h"
#include "rebus/composer.h"
#include "rebus/composer_output.h"
#include "rebus/text_routines.h"
#include "rebus/utf8.h"

namespace {

using namespace tsifroslov;

// 5 gaps are at most 10^5 counter values and 6480 lines, which keeps one input short.
constexpr int kMaxGapsWalked = 5;

void Check(bool condition) {
  if (!condition) std::abort();
}

class CheckingOutput final : public ComposerOutput {
 public:
  std::vector<std::string> results;
  std::string error;
  std::string last_status;
  bool enabled = true;

  void SetStatus(const std::string& text) override { last_status = text; }
  void SetProgressPosition(std::int64_t position) override { Check(position % 1000 == 0); }
  void ClearResults() override { Check(results.empty()); }
  void AddResult(const std::string& text) override {
    Check(!enabled);
    results.push_back(text);
  }
  void SetWindowCaption(const std::string& text) override {
    Check(text.starts_with("Цифрослов: "));
  }
  void ShowError(const std::string& message, const std::string& caption) override {
    Check(error.empty() && caption == "Ошибка!" && enabled);
    error = message;
  }
  void SetInputsEnabled(bool value) override { enabled = value; }
};

std::string WithoutBytes(std::string_view text, std::string_view removed) {
  std::string kept;
  for (const char byte : text) {
    if (removed.find(byte) == std::string_view::npos) kept += byte;
  }
  return kept;
}

std::int64_t PowerOf(std::int64_t base, int exponent) {
  std::int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= base;
  return power;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string word(reinterpret_cast<const char*>(data), size);
  const std::string cleaned = WithoutBytes(word, " ()+-*/^.,");
  const std::vector<std::string_view> characters = SplitCharacters(cleaned);
  const std::size_t length = characters.size();
  const std::size_t first_equals = cleaned.find('=');
  const auto equals_count =
      static_cast<std::size_t>(std::count(cleaned.begin(), cleaned.end(), '='));

  std::string expected_refusal;
  int gaps = static_cast<int>(length) - 1;
  if (length > 98) {
    expected_refusal = "Слишком большое слово!";
  } else if (length < 2) {
    expected_refusal = "Недостаточное количество букв в слове!";
  } else if (CountCharacters(DistinctLetters(cleaned)) > 10) {
    expected_refusal = "В слове не может быть более 10 различных знаков!";
  } else if (equals_count >= 2 && first_equals != 0) {
    expected_refusal = "Ошибка с подстановкой знака \"=\"!";
  } else {
    // A typed "=" after the first character is glued to its neighbours (to the one before it
    // alone when it is last).
    if (first_equals != std::string::npos && first_equals != 0) {
      gaps -= first_equals == cleaned.size() - 1 ? 1 : 2;
    }
    if (gaps > 9) expected_refusal = "Слишком большое слово!";
  }
  if (expected_refusal.empty() && gaps > kMaxGapsWalked) return -1;

  CheckingOutput output;
  ComposeRebuses(word, output);
  Check(output.enabled);
  Check(output.error == expected_refusal);
  Check(ComposeRefusal(word).value_or("") == expected_refusal);
  if (!expected_refusal.empty()) {
    Check(output.results.empty() && output.last_status == "Статус: Проверьте ввод ребуса!");
    return 0;
  }
  Check(output.last_status == "Статус: Ввод слова");

  const std::string bare_word = DeleteAll(cleaned, "=");
  // The lines kept as counters by the window are written back exactly, in counter order.
  const ComposedLines kept(word);
  std::int32_t previous = -1;
  for (const std::string& line : output.results) {
    const std::optional<std::int32_t> counter = kept.CounterOf(line);
    Check(counter.has_value() && *counter > previous && kept.Line(*counter) == line);
    Check(kept.LineLength(*counter) == line.size());
    previous = *counter;
    Check(!EqualsCountWrong(line));
    Check(DeleteAll(WithoutBytes(line, "+-*/^"), "=") == bare_word);
  }
  ComposedCounters counters(word);
  std::size_t walked = 0;
  for (std::int32_t counter = 0; counters.Next(counter); ++walked) {
    Check(walked < output.results.size() && kept.Line(counter) == output.results[walked]);
  }
  Check(walked == output.results.size());
  const std::set<std::string> distinct(output.results.begin(), output.results.end());
  Check(distinct.size() == output.results.size());
  // With no "=" typed, one gap takes the "=" and the others one of six signs; with one "=",
  // every gap takes one of six; with more, no line has exactly one.
  std::int64_t expected_lines = 0;
  if (equals_count == 0) expected_lines = gaps * PowerOf(6, gaps - 1);
  if (equals_count == 1) expected_lines = PowerOf(6, gaps);
  Check(static_cast<std::int64_t>(output.results.size()) == expected_lines);
  return 0;
}
