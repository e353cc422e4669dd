// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/composed_solve.h"

#include <algorithm>
#include <optional>

#include "rebus/composed_counters.h"
#include "rebus/composed_lines.h"
#include "rebus/ordered_pipeline.h"
#include "rebus/solution_lines.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

namespace {

// Lines in flight per job: enough to keep every job busy while the output waits for the
// slowest line of the window.
constexpr int kLinesPerJob = 64;

// One step of the run: the start of a word, or one of its lines.
struct Task {
  std::size_t word = 0;
  bool head = false;
  std::int32_t counter = 0;
  std::uint64_t cost = 0;
  bool last_of_word = false;
  std::string line;
  LineVerdict verdict;
};

// Hands out the slices' steps in order.
class TaskSource {
 public:
  // Both lists are held by reference and must outlive the source; slices_[i] describes words_[i].
  TaskSource(const std::vector<std::string>& words, const std::vector<WordSlice>& slices)
      : words_(words), slices_(slices) {}

  // Each call resumes where the last one stopped: word_ and entered_ locate the word, ordinal_
  // counts the counters already drawn from it. A word gives its head first, if the slice has one,
  // then its lines.
  std::optional<Task> Next() {
    while (word_ < words_.size()) {
      const WordSlice& slice = slices_[word_];
      if (!entered_) {
        entered_ = true;
        ordinal_ = 0;
        // ComposedCounters requires a word that passed the composer's checks, so a refused word or
        // an empty range leaves counters_ unset and gives at most a head.
        if (!slice.refusal && slice.first_line < slice.end_line) {
          lines_.emplace(words_[word_]);
          counters_.emplace(words_[word_]);
          letters_ = LetterList(PrepareRebusText(CleanWord(words_[word_]))).size();
        }
        if (slice.head) {
          Task task;
          task.word = word_;
          task.head = true;
          // With no lines to follow, the head itself has to close the word, or words_done would
          // miss it.
          task.last_of_word = slice.first_line >= slice.end_line;
          return task;
        }
      }
      std::int32_t counter = 0;
      if (counters_) {
        // Counters have no random access, so those before the slice are drawn and dropped. With
        // first_line 2 and end_line 5, ordinals 0 and 1 are skipped, 2 to 4 become tasks, and the
        // last is marked when ordinal_ reaches 5. Testing the bound first avoids walking on for a
        // counter nobody needs.
        while (ordinal_ < slice.end_line && counters_->Next(counter)) {
          if (ordinal_++ < slice.first_line) continue;
          Task task;
          task.word = word_;
          task.counter = counter;
          task.cost = ExpectedLineCost(letters_, counter, counters_->gaps());
          task.last_of_word = ordinal_ == slice.end_line;
          lines_->AppendLine(counter, task.line);
          return task;
        }
      }
      // Cleared so that a following word without lines cannot draw from this word's counters.
      counters_.reset();
      lines_.reset();
      entered_ = false;
      ++word_;
    }
    return std::nullopt;
  }

 private:
  const std::vector<std::string>& words_;
  const std::vector<WordSlice>& slices_;
  std::size_t word_ = 0;
  bool entered_ = false;
  std::int64_t ordinal_ = 0;
  std::size_t letters_ = 0;
  std::optional<ComposedCounters> counters_;
  std::optional<ComposedLines> lines_;
};

}  // namespace

ComposedSolveSummary ComposeAndSolve(const std::vector<std::string>& words,
                                     const ComposedSolveSettings& settings,
                                     ComposedSolveOutput& output, const std::stop_token& stop) {
  const std::vector<WordSlice> slices = PlanShard(words, settings.shard, settings.first_lines);
  ComposedSolveProgress progress;
  for (const WordSlice& slice : slices) {
    progress.lines_total += slice.end_line - slice.first_line;
    progress.cost_total += slice.cost;
    // Counts the words that yield at least one step, since words_done only moves on a step.
    if (slice.head || slice.first_line < slice.end_line) ++progress.words_total;
  }
  ComposedSolveSummary summary;
  summary.lines_total = progress.lines_total;

  TaskSource source(words, slices);
  bool abandoned = false;
  const int jobs = std::max(1, settings.jobs);
  RunOrderedPipeline(
      jobs, static_cast<std::size_t>(jobs) * kLinesPerJob, stop, [&] { return source.Next(); },
      [&](Task& task, std::stop_token line_stop) {
        // A head passes through unsolved, which keeps its place in the order ahead of its lines.
        if (!task.head) task.verdict = SolveLine(task.line, settings.line, std::move(line_stop));
      },
      [&](const Task& task) {
        if (task.head) {
          output.Word(task.word, slices[task.word].refusal);
        } else if (task.verdict.outcome == LineOutcome::kStopped) {
          abandoned = true;
          // Leaves before the counts and the progress report, so an abandoned line shows up in
          // neither.
          return false;
        } else {
          output.Line(task.word, task.counter, task.line, task.verdict);
          ++progress.lines_done;
          progress.cost_done += task.cost;
        }
        if (task.last_of_word) ++progress.words_done;
        output.Progress(progress);
        return true;
      });
  summary.lines = progress.lines_done;
  // A stop may come when no line is under way to return kStopped, so the token is checked too.
  summary.stopped = abandoned || stop.stop_requested();
  return summary;
}

}  // namespace tsifroslov
