// SPDX-License-Identifier: GPL-3.0-or-later
// SolveSystem on any bytes: the first byte chooses the leading-zero rule and the limit, the rest
// is split at tabs into the rebuses. A refusal must name the first rebus that a single solve run
// refuses; otherwise the lines must be exactly those that a plain walk over every assignment of
// the common letters finds (each rebus filled in and judged by the exact verdict on its text),
// in counter order, cut at the limit, and the run must say whether more exist.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/solution_lines.h"
#include "rebus/solver.h"
#include "rebus/system/system_solver.h"
#include "rebus/text_routines.h"

namespace {

using namespace tsifroslov;

constexpr std::size_t kMaxTextBytes = 160;
// The walk judges every counter of the common letters: 3 letters keep an input fast.
constexpr std::size_t kMaxLetters = 3;

void Check(bool condition) {
  if (!condition) std::abort();
}

class LinesOutput final : public SolverOutput {
 public:
  std::vector<std::string> lines;
  void AddResult(const std::string& text) override { lines.push_back(text); }
};

std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> parts(1);
  for (const char ch : text) {
    if (ch == '\t') {
      parts.emplace_back();
    } else {
      parts.back() += ch;
    }
  }
  return parts;
}

std::vector<std::string> WalkAllAssignments(const std::vector<std::string>& prepared,
                                            const std::vector<std::string>& letters, bool lead_nil,
                                            TEvaluator& evaluator) {
  std::vector<std::string> lines;
  std::int64_t bound = 1;
  for (std::size_t j = 0; j < letters.size(); ++j) bound *= 10;
  for (std::int64_t counter = 0; counter < bound; ++counter) {
    std::array<bool, 10> used{};
    bool distinct = true;
    std::int64_t rest = counter;
    std::vector<std::string> filled = prepared;
    for (std::size_t j = 0; j < letters.size() && distinct; ++j, rest /= 10) {
      const char digit = static_cast<char>('0' + rest % 10);
      distinct = !used[static_cast<std::size_t>(rest % 10)];
      used[static_cast<std::size_t>(rest % 10)] = true;
      for (std::string& text : filled) text = ReplaceChar(text, letters[j], {&digit, 1});
    }
    if (!distinct) continue;
    bool holds = true;
    std::string line;
    for (const std::string& text : filled) {
      holds = holds && IsExactEquality(text, evaluator) && (!lead_nil || NoLeadingZeros(text));
      if (!line.empty()) line += "; ";
      line += text;
    }
    if (holds) lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size - 1 > kMaxTextBytes) return -1;
  const bool lead_nil = (data[0] & 1) != 0;
  const std::int64_t limit = (data[0] >> 1) & 7;
  const std::vector<std::string> rebuses =
      Split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (rebuses.size() < 2 || rebuses.size() > 3) return -1;
  std::vector<std::string> prepared;
  for (const std::string& rebus : rebuses) prepared.push_back(PrepareRebusText(rebus));
  const std::vector<std::string> letters = SystemLetters(prepared);
  if (letters.size() > kMaxLetters) return -1;

  TEvaluator& evaluator = EnsureSharedEvaluator();
  LinesOutput output;
  const RunOutcome outcome = SolveSystem(rebuses, lead_nil, evaluator, output, {}, limit);

  // The first rebus that a single run refuses names the refusal.
  for (std::size_t i = 0; i < rebuses.size(); ++i) {
    LinesOutput single;
    const RunOutcome alone = SolveRebus(rebuses[i], lead_nil, evaluator, single);
    if (alone.ending == RunOutcome::Ending::kRefused) {
      Check(outcome.ending == RunOutcome::Ending::kRefused);
      Check(outcome.refusal == "Ребус " + std::to_string(i + 1) + ": " + alone.refusal);
      Check(output.lines.empty());
      return 0;
    }
  }
  Check(outcome.ending != RunOutcome::Ending::kRefused);
  const std::vector<std::string> all = WalkAllAssignments(prepared, letters, lead_nil, evaluator);
  const bool cut = limit > 0 && static_cast<std::int64_t>(all.size()) > limit;
  const std::vector<std::string> expected(all.begin(), cut ? all.begin() + limit : all.end());
  Check(output.lines == expected);
  Check(outcome.ending == (cut ? RunOutcome::Ending::kLimited : RunOutcome::Ending::kFinished));
  Check(outcome.count == static_cast<std::int64_t>(expected.size()));
  return 0;
}
