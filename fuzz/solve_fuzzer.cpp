// SPDX-License-Identifier: GPL-3.0-or-later
// SolveRebus on any bytes (the first byte chooses the leading-zero rule). Every report is checked
// against what the run must do: a refusal exactly when the checks say so, each result line the
// prepared text with distinct digits in place of its letters, holding as an equality, in counter
// order, and for short rebuses exactly the lines a plain walk over all assignments finds.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/solution_lines.h"
#include "rebus/solver.h"
#include "rebus/solver_output.h"
#include "rebus/text_routines.h"
#include "rebus/utf8.h"

namespace {

using namespace tsifroslov;

// One input must stay short: 4 letters are 5040 candidates.
constexpr std::size_t kMaxTextBytes = 160;
constexpr std::size_t kMaxLetters = 4;
// Up to this many letters the lines are compared with a walk of their own.
constexpr std::size_t kMaxLettersWalked = 3;

void Check(bool condition) {
  if (!condition) std::abort();
}

class CheckingOutput final : public SolverOutput {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> results;
  std::string error;
  std::string header;

  void SetInputsEnabled(bool enabled) override { calls.push_back(enabled ? "unlock" : "lock"); }
  void SetStatus(const std::string& text) override { calls.push_back(text); }
  void SetResultsHeader(const std::string& text) override { header = text; }
  void ShowError(const std::string& message, const std::string& caption) override {
    Check(error.empty() && caption == "Ошибка!");
    error = message;
  }
  void ClearResults() override { Check(results.empty()); }
  void AddResult(const std::string& text) override { results.push_back(text); }
  void SetProgressMax(std::int64_t maximum) override { Check(maximum >= 0); }
  void SetProgressPosition(std::int64_t position) override {
    calls.push_back("position " + std::to_string(position));
  }
  void SetWindowCaption(const std::string& text) override {
    Check(text.starts_with("Цифрослов: "));
  }
  void FocusInput() override { calls.push_back("focus"); }
};

std::string Prepare(std::string_view text) {
  std::string prepared = DeleteAll(text, " ");
  for (char& byte : prepared) {
    if (byte >= 'A' && byte <= 'Z') byte += 'a' - 'A';
  }
  return prepared;
}

// The letters as the prepared text itself splits, worked out apart from the engine's routines.
std::vector<std::string_view> LettersAsTyped(std::string_view prepared) {
  std::vector<std::string_view> letters;
  for (const std::string_view ch : SplitCharacters(prepared)) {
    const bool is_sign =
        ch.size() == 1 && std::string_view(" 0123456789()+-*/^.,=").find(ch[0]) != ch.npos;
    if (!is_sign && std::find(letters.begin(), letters.end(), ch) == letters.end()) {
      letters.push_back(ch);
    }
  }
  return letters;
}

std::string ExpectedRefusal(const std::string& prepared) {
  const std::size_t first = prepared.find('=');
  if (first == std::string::npos || prepared.find('=', first + 1) != std::string::npos) {
    return "Вы неправильно ввели ребус!";
  }
  if (LettersOf(DeleteAll(prepared, "=")).empty()) return "Неправильно введен ребус!";
  return {};
}

// The counter value of a line: its digits in place of the letters, letter 1 the units digit.
// Checks on the way that the line is the prepared text with one distinct digit per letter.
std::int64_t CounterOf(const std::string& line, const std::vector<std::string_view>& prepared,
                       const std::vector<std::string_view>& letters) {
  const std::vector<std::string_view> characters = SplitCharacters(line);
  Check(characters.size() == prepared.size());
  std::map<std::string_view, char> digit_of;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const bool is_letter = std::find(letters.begin(), letters.end(), prepared[i]) != letters.end();
    if (!is_letter) {
      Check(characters[i] == prepared[i]);
      continue;
    }
    Check(characters[i].size() == 1 && characters[i][0] >= '0' && characters[i][0] <= '9');
    const auto [it, inserted] = digit_of.emplace(prepared[i], characters[i][0]);
    Check(inserted || it->second == characters[i][0]);
  }
  Check(digit_of.size() == letters.size());
  std::int64_t counter = 0;
  std::array<bool, 10> used{};
  for (std::size_t j = letters.size(); j-- > 0;) {
    const int digit = digit_of.at(letters[j]) - '0';
    Check(!used[static_cast<std::size_t>(digit)]);
    used[static_cast<std::size_t>(digit)] = true;
    counter = counter * 10 + digit;
  }
  return counter;
}

// Every assignment of distinct digits in counter order, judged as the run must judge it (by the
// exact verdict, the run's own).
std::vector<std::string> WalkAllAssignments(const std::string& prepared,
                                            const std::vector<std::string_view>& letters,
                                            bool lead_nil) {
  std::vector<std::string> lines;
  std::int64_t bound = 1;
  for (std::size_t j = 0; j < letters.size(); ++j) bound *= 10;
  for (std::int64_t counter = 0; counter < bound; ++counter) {
    std::array<bool, 10> used{};
    std::string line = prepared;
    bool distinct = true;
    std::int64_t rest = counter;
    for (std::size_t j = 0; j < letters.size() && distinct; ++j, rest /= 10) {
      const char digit = static_cast<char>('0' + rest % 10);
      distinct = !used[static_cast<std::size_t>(rest % 10)];
      used[static_cast<std::size_t>(rest % 10)] = true;
      line = ReplaceChar(line, letters[j], std::string_view(&digit, 1));
    }
    if (distinct && IsExactEquality(line, EnsureSharedEvaluator()) &&
        (!lead_nil || NoLeadingZeros(line))) {
      lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size - 1 > kMaxTextBytes) return -1;
  const bool lead_nil = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string prepared = Prepare(text);
  const std::vector<std::string_view> letters = LettersAsTyped(prepared);
  if (letters.size() > kMaxLetters) return -1;

  CheckingOutput output;
  SolveRebus(text, lead_nil, EnsureSharedEvaluator(), output);

  Check(output.calls.size() >= 3 && output.calls.front() == "lock");
  const std::vector<std::string> end_steps(output.calls.end() - 3, output.calls.end());
  Check(end_steps == std::vector<std::string>({"unlock", "position 0", "focus"}));

  const std::string refusal = ExpectedRefusal(prepared);
  Check(output.error == refusal);
  if (!refusal.empty()) {
    Check(output.results.empty() && output.header == "Найденные решения:");
    return 0;
  }

  const std::vector<std::string_view> prepared_characters = SplitCharacters(prepared);
  std::int64_t previous = -1;
  // The lines kept as counters by the window are written back exactly.
  const SolutionLines kept(text);
  for (const std::string& line : output.results) {
    const std::int64_t counter = CounterOf(line, prepared_characters, letters);
    Check(counter > previous);
    previous = counter;
    Check(kept.CounterOf(line) == counter && kept.Line(counter) == line);
    Check(kept.LineLength() == line.size());
    Check(IsExactEquality(line, EnsureSharedEvaluator()));
    Check(!lead_nil || NoLeadingZeros(line));
  }
  Check(output.header == "Найдено " + std::to_string(output.results.size()) + " решений");
  Check(output.calls[output.calls.size() - 4] == "Статус: Готово");
  if (letters.size() <= kMaxLettersWalked) {
    Check(output.results == WalkAllAssignments(prepared, letters, lead_nil));
  }
  return 0;
}
