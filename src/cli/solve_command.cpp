// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/engine_batch.h"
#include "cli/json_format.h"
#include "cli/json_text.h"
#include "cli/plain_format.h"
#include "cli/solution_letters.h"
#include "rebus/solution_lines.h"
#include "rebus/solver.h"
#include "rebus/system/system_solver.h"

namespace tsifroslov::cli {
namespace {

class ConsoleSolverOutput final : public SolverOutput {
 public:
  explicit ConsoleSolverOutput(ConsoleRun& run) : run_(run) {}

  void ShowError(const std::string& message, const std::string&) override { run_.Refuse(message); }
  void AddResult(const std::string& text) override { run_.AddLine(text); }
  void SetProgressMax(std::int64_t maximum) override {
    maximum_ = maximum;
    run_.SetProgressMaximum(maximum);
  }
  void SetProgressPosition(std::int64_t position) override { run_.ReportSparseProgress(position); }
  // The bar moves by tenths of a percent (and redraws at most ten times a second); when nobody
  // watches, only the end is reported.
  std::int64_t ProgressSpacing() const override {
    return run_.WatchesProgress() ? maximum_ / 1000 : kLastProgressReportOnly;
  }

 private:
  ConsoleRun& run_;
  std::int64_t maximum_ = 0;
};

// {"line":"9567+1085=10652","letters":{"s":9,"e":5,...}}
std::string SolutionJson(const std::string& prepared, const std::string& line) {
  std::string json = "{\"line\":" + JsonString(line) + ",\"letters\":{";
  bool first = true;
  for (const auto& [letter, digit] : SolutionLetters(prepared, line)) {
    if (!first) json += ',';
    first = false;
    json += JsonString(letter) + ":" + digit;
  }
  return json + "}}";
}

// The rebuses of one item: those of the command line, or a line of standard input split at its
// tabs.
std::vector<std::string> RebusesOf(const Invocation& invocation, const std::string& text) {
  if (!invocation.reads_standard_input()) return invocation.rebuses;
  std::vector<std::string> rebuses(1);
  for (const char ch : text) {
    if (ch == '\t') {
      rebuses.emplace_back();
    } else {
      rebuses.back() += ch;
    }
  }
  return rebuses;
}

// The digit of each common letter in a system's solution: the line is the filled-in rebuses
// joined by "; ", and a filled-in rebus holds no ';' (every letter became a digit).
std::string SystemSolutionJson(const std::vector<std::string>& prepared,
                               const std::vector<std::string>& letters, const std::string& line) {
  std::vector<char> digits(letters.size(), '?');
  std::size_t at = 0;
  for (const std::string& rebus : prepared) {
    const std::size_t end = std::min(line.find("; ", at), line.size());
    const std::string_view filled = std::string_view(line).substr(at, end - at);
    for (const auto& [letter, digit] : SolutionLetters(rebus, filled)) {
      const auto place = std::find(letters.begin(), letters.end(), letter);
      if (place != letters.end()) digits[static_cast<std::size_t>(place - letters.begin())] = digit;
    }
    at = end + 2;
  }
  std::string json = "{\"line\":" + JsonString(line) + ",\"letters\":{";
  for (std::size_t j = 0; j < letters.size(); ++j) {
    if (j > 0) json += ',';
    json += JsonString(letters[j]) + ":" + digits[j];
  }
  return json + "}}";
}

std::string JsonStringList(const std::vector<std::string>& texts) {
  std::string json = "[";
  for (const std::string& text : texts) {
    if (json.size() > 1) json += ',';
    json += JsonString(text);
  }
  return json + "]";
}

}  // namespace

int RunSolve(Session& session) {
  TEvaluator evaluator;
  const Invocation& invocation = session.invocation;
  // The current item's rebuses as a run reads them, and their common letters.
  std::vector<std::string> prepared;
  std::vector<std::string> letters;
  PlainFormat plain(session.console, invocation, "решений");
  JsonFormat json(
      session.console, "solutions",
      [&](const std::string& one, const std::string& line) {
        return prepared.size() > 1 ? SystemSolutionJson(prepared, letters, line)
                                   : SolutionJson(one, line);
      },
      [&]() -> std::string {
        if (prepared.size() < 2) return {};
        return ",\"rebuses\":" + JsonStringList(prepared) +
               ",\"letters\":" + JsonStringList(letters);
      });
  ResultFormat& format = invocation.json ? static_cast<ResultFormat&>(json) : plain;
  const auto prepare = [&](const std::string& text) {
    prepared.clear();
    std::string joined;
    for (const std::string& rebus : RebusesOf(invocation, text)) {
      prepared.push_back(PrepareRebusText(rebus));
      if (!joined.empty()) joined += '\t';
      joined += prepared.back();
    }
    letters = SystemLetters(prepared);
    return prepared.size() > 1 ? joined : PrepareRebusText(text);
  };
  // A tab that separates rebuses is no letter to note; spaces part them instead.
  const auto noted = [&](const std::string& text) {
    std::string spaced;
    for (const std::string& rebus : RebusesOf(invocation, text)) {
      if (!spaced.empty()) spaced += ' ';
      spaced += rebus;
    }
    return spaced;
  };
  return RunEngineBatch(
      session, format, prepare,
      [&](const std::string& text, ConsoleRun& run) {
        ConsoleSolverOutput output(run);
        RunControl control = run.control();
        if (invocation.double_equality) control.equality = Equality::kDouble;
        return SolveSystem(RebusesOf(invocation, text), !invocation.allow_leading_zeros, evaluator,
                           output, control, invocation.limit);
      },
      noted);
}

}  // namespace tsifroslov::cli
