// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_item.h"
#include "cli/commands.h"
#include "cli/elapsed_format.h"
#include "cli/exit_status.h"
#include "cli/input_lines.h"
#include "cli/json_text.h"
#include "cli/plain_format.h"
#include "cli/solution_letters.h"
#include "cli/system_error_text.h"
#include "rebus/composed_solve.h"
#include "rebus/run_control.h"
#include "rebus/solution_lines.h"
#include "rebus/text_routines.h"

namespace tsifroslov::cli {
namespace {

// Composes rebuses from words, solves them in parallel and prints the lines that pass the filters.
// The words are all read before the work starts, because ComposeAndSolve takes them as one list
// and reports back by index into it. It calls ConsoleComposedOutput, which filters and formats the
// lines, drives the progress bar and gathers the status and the number of kept lines.
// RunComposeSolve reads these two only after the engine returns, then chooses the exit status.
constexpr auto kLabelInterval = std::chrono::milliseconds(100);

// The words of the run: the argument, or every line of standard input.
std::vector<BatchItem> ReadWords(Session& session, int& status) {
  if (!session.invocation.reads_standard_input()) {
    return {BatchItem{session.charset.ToUtf8(session.invocation.text), 0, false}};
  }
  std::vector<BatchItem> items;
  InputLines lines(session.signals.wake_descriptor());
  std::string line;
  while (lines.Next(line)) items.push_back({session.charset.ToUtf8(line), lines.number(), false});
  // The words read before the failure are still returned and solved. The failure shows in the
  // message and in `status`, which RunComposeSolve later merges with the status of the words.
  if (const int error = lines.read_error(); error != 0) {
    session.console.Message("cannot read standard input: " +
                            session.charset.ToUtf8(SystemErrorText(error)));
    status = kExitRefused;
  }
  // Whether there is more than one word is known only at the end of the input, so the flag is set
  // in a second pass. A single line of input gets no header.
  for (BatchItem& item : items) item.named = items.size() > 1;
  return items;
}

// {"line":"9567+1085=10652","letters":{"s":9,...}}
std::string SolutionJson(const std::string& prepared, const std::string& solution) {
  std::string json = "{\"line\":" + JsonString(solution) + ",\"letters\":{";
  bool first = true;
  for (const auto& [letter, digit] : SolutionLetters(prepared, solution)) {
    if (!first) json += ',';
    first = false;
    // The digit is added without quotes and so becomes a JSON number, while the letter is a quoted
    // key.
    json += JsonString(letter) + ":" + digit;
  }
  return json + "}}";
}

// Keeps references to the session, the items and the settings, so all three must outlive it. The
// word index that the engine passes is used directly on the items, which must therefore stand in
// the same order as the engine's words.
class ConsoleComposedOutput final : public ComposedSolveOutput {
 public:
  ConsoleComposedOutput(Session& session, const std::vector<BatchItem>& items,
                        const LineSolveSettings& settings)
      : session_(session),
        invocation_(session.invocation),
        items_(items),
        settings_(settings),
        start_(std::chrono::steady_clock::now()) {}

  int status() const { return status_; }
  std::int64_t kept() const { return kept_; }

  // In plain output a named word gets its header even when it is refused. In JSON only a refusal
  // writes an object here, since the object of each line names its word itself.
  void Word(std::size_t word, const std::optional<std::string>& refusal) override {
    const BatchItem& item = items_[word];
    if (invocation_.json) {
      if (refusal) {
        std::string json = "{\"word\":" + JsonString(item.text);
        if (item.line != 0) json += ",\"input_line\":" + std::to_string(item.line);
        json += ",\"outcome\":\"refused\",\"message\":" + JsonString(*refusal) + "}";
        session_.console.WriteRaw(json);
        session_.console.EndLine();
      }
    } else if (item.named) {
      session_.console.WriteLine(ItemHeader(item));
    }
    if (refusal) {
      status_ = kExitRefused;
      // A JSON reader finds the refusal in the object on standard output, so only plain output
      // sends it to standard error, with the input line in front.
      if (!invocation_.json) session_.console.Message(item.MessagePrefix() + *refusal);
    }
  }

  void Line(std::size_t word, std::int32_t, const std::string& line,
            const LineVerdict& verdict) override {
    // A line that the filter drops is neither printed nor counted, so the summary's number of kept
    // lines equals the number of lines written.
    if (!Kept(verdict)) return;
    ++kept_;
    if (invocation_.json) {
      WriteJson(items_[word], line, verdict);
    } else {
      session_.console.WriteLine(PlainLine(line, verdict));
    }
  }

  void Progress(const ComposedSolveProgress& progress) override {
    TerminalProgress& bar = session_.console.progress();
    // The total cost arrives with the progress, so the bar gets its maximum at the first report.
    // The maximum is at least 1 so that a total of 0 does not give the bar an empty range.
    if (!bar_started_) {
      bar_started_ = true;
      bar.SetMaximum(static_cast<std::int64_t>(std::max<std::uint64_t>(progress.cost_total, 1)));
    }
    const auto now = std::chrono::steady_clock::now();
    // Building the label costs several strings and a time estimate, so it is limited to once per
    // interval; the position is passed on at every report.
    if (now - last_label_ >= kLabelInterval) {
      last_label_ = now;
      bar.SetLabel(Label(progress, now));
    }
    bar.SetPosition(static_cast<std::int64_t>(progress.cost_done));
    session_.console.FlushIfDue();
  }

 private:
  // Without a filter each line passes, refused and capped ones included. With --max-solutions 3,
  // finished lines with 1, 2 or 3 solutions pass; a count of 0 fails, and so does a capped line,
  // which has more solutions than the limit. --unique is the same test with a limit of 1.
  bool Kept(const LineVerdict& verdict) const {
    const bool filtered = invocation_.unique || invocation_.max_solutions > 0;
    if (!filtered) return true;
    return verdict.outcome == LineOutcome::kFinished && verdict.count >= 1 &&
           verdict.count <= settings_.limit;
  }

  std::string Count(const LineVerdict& verdict) const {
    // A dash keeps a line that was not solved apart from one that was solved and has 0 solutions.
    if (verdict.outcome == LineOutcome::kRefused) return "-";
    std::string count = std::to_string(verdict.count);
    if (verdict.outcome == LineOutcome::kCapped) count += '+';
    return count;
  }

  std::string PlainLine(const std::string& line, const LineVerdict& verdict) const {
    std::string text = line;
    text += '\t';
    // front() needs a solution to be there: Kept has let through only a count of 1, and
    // RunComposeSolve asks for solutions to be kept under --unique.
    if (invocation_.unique) return text += verdict.solutions.front();
    text += Count(verdict);
    if (invocation_.max_solutions > 0) {
      for (const std::string& solution : verdict.solutions) {
        text += '\t';
        text += solution;
      }
    }
    return text;
  }

  void WriteJson(const BatchItem& item, const std::string& line, const LineVerdict& verdict) {
    std::string json = "{\"word\":" + JsonString(item.text);
    if (item.line != 0) json += ",\"input_line\":" + std::to_string(item.line);
    json += ",\"line\":" + JsonString(line) + ",\"outcome\":\"";
    json += verdict.outcome == LineOutcome::kRefused  ? "refused"
            : verdict.outcome == LineOutcome::kCapped ? "capped"
                                                      : "finished";
    json += '"';
    if (verdict.outcome == LineOutcome::kRefused) {
      json += ",\"message\":" + JsonString(verdict.refusal);
    }
    json += ",\"count\":" + std::to_string(verdict.count) + ",\"solutions\":[";
    // The prepared text is the same for all solutions of the line, so it is made once, outside the
    // loop.
    const std::string prepared = PrepareRebusText(line);
    for (std::size_t i = 0; i < verdict.solutions.size(); ++i) {
      if (i > 0) json += ',';
      json += SolutionJson(prepared, verdict.solutions[i]);
    }
    json += "]}";
    session_.console.WriteRaw(json);
    session_.console.EndLine();
  }

  std::string Label(const ComposedSolveProgress& progress,
                    std::chrono::steady_clock::time_point now) const {
    std::string label = "строки " + std::to_string(progress.lines_done) + "/" +
                        std::to_string(progress.lines_total);
    if (items_.size() > 1) {
      label += ", слова " + std::to_string(progress.words_done) + "/" +
               std::to_string(progress.words_total);
    }
    // Assumes that the remaining cost takes as long per unit as the finished part: 25 of 100 done
    // in 10 s gives 10 * 75 / 25 = 30 s left. The condition prevents a division by zero and a
    // subtraction that would wrap around below zero.
    if (progress.cost_done > 0 && progress.cost_total > progress.cost_done) {
      const double elapsed = std::chrono::duration<double>(now - start_).count();
      const double left = elapsed * static_cast<double>(progress.cost_total - progress.cost_done) /
                          static_cast<double>(progress.cost_done);
      label += ", осталось " +
               FormatElapsedTime(std::chrono::milliseconds(static_cast<std::int64_t>(left * 1000)));
    }
    return label;
  }

  Session& session_;
  const Invocation& invocation_;
  const std::vector<BatchItem>& items_;
  const LineSolveSettings& settings_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_label_{};
  bool bar_started_ = false;
  int status_ = kExitOk;
  std::int64_t kept_ = 0;
};

}  // namespace

int RunComposeSolve(Session& session) {
  // Its runs go on in parallel, and a word's layouts take long to solve.
  session.signals.Watch();
  const Invocation& invocation = session.invocation;
  const auto start = std::chrono::steady_clock::now();
  int status = kExitOk;
  const std::vector<BatchItem> items = ReadWords(session, status);
  std::vector<std::string> words;
  words.reserve(items.size());
  for (const BatchItem& item : items) words.push_back(item.text);

  ComposedSolveSettings settings;
  settings.line.lead_nil = !invocation.allow_leading_zeros;
  // The limit is 1 for --unique, K for --max-solutions K, and otherwise the value of --limit. Kept
  // compares counts with this same field.
  settings.line.limit = invocation.unique              ? 1
                        : invocation.max_solutions > 0 ? invocation.max_solutions
                                                       : invocation.count_limit;
  // Plain output without a filter prints only counts, so the solutions themselves need not be
  // stored.
  settings.line.keep_solutions =
      invocation.json || invocation.unique || invocation.max_solutions > 0;
  // hardware_concurrency may return 0 when the number is unknown; max turns that into one job.
  settings.jobs = invocation.jobs > 0
                      ? invocation.jobs
                      : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  settings.shard = {invocation.shard_index, invocation.shard_count};
  settings.first_lines = invocation.first_lines;

  ConsoleComposedOutput output(session, items, settings.line);
  ComposedSolveSummary summary;
  // A stop during the reading of the words skips the work, and the summary then reports the
  // default values.
  if (!session.signals.stopped()) {
    summary = ComposeAndSolve(words, settings, output, session.signals.token());
  }
  // The last lines must be flushed before write_error is read, or a failure in writing them would
  // go unnoticed.
  session.console.progress().Clear();
  session.console.Flush();
  status = std::max(status, output.status());

  if (const int error = session.console.write_error(); error != 0) {
    // The reader of the pipe has gone, which is usual with a command such as head, so the run ends
    // without a message and with the status of a process ended by SIGPIPE.
    if (error == EPIPE) return kExitSignalBase + SIGPIPE;
    session.console.Message("cannot write the results: " +
                            session.charset.ToUtf8(SystemErrorText(error)));
    return kExitWriteError;
  }
  if (!invocation.quiet) {
    const std::string counts = std::to_string(summary.lines) + " из " +
                               std::to_string(summary.lines_total) + ", отобрано " +
                               std::to_string(output.kept());
    if (session.signals.stopped()) {
      session.console.progress().ClearLine();
      session.console.Message("Остановлено: проверено строк " + counts);
    } else {
      session.console.Message("Проверено строк " + counts);
    }
    session.console.Message("Время: " + FormatElapsedWithMilliseconds(
                                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - start)));
  }
  // A signal takes precedence over refused words, but only after the summary has told how far the
  // run got.
  if (session.signals.stopped()) return kExitSignalBase + session.signals.signal_number();
  return status;
}

}  // namespace tsifroslov::cli
