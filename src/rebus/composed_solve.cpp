// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/composed_solve.h"

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <memory>

#include "rebus/composed_counters.h"
#include "rebus/composed_lines.h"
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
  TaskSource(const std::vector<std::string>& words, const std::vector<WordSlice>& slices)
      : words_(words), slices_(slices) {}

  std::shared_ptr<Task> Next() {
    while (word_ < words_.size()) {
      const WordSlice& slice = slices_[word_];
      if (!entered_) {
        entered_ = true;
        ordinal_ = 0;
        if (!slice.refusal && slice.first_line < slice.end_line) {
          lines_.emplace(words_[word_]);
          counters_.emplace(words_[word_]);
          letters_ = LetterList(PrepareRebusText(CleanWord(words_[word_]))).size();
        }
        if (slice.head) {
          auto task = std::make_shared<Task>();
          task->word = word_;
          task->head = true;
          task->last_of_word = slice.first_line >= slice.end_line;
          return task;
        }
      }
      std::int32_t counter = 0;
      if (counters_) {
        while (ordinal_ < slice.end_line && counters_->Next(counter)) {
          if (ordinal_++ < slice.first_line) continue;
          auto task = std::make_shared<Task>();
          task->word = word_;
          task->counter = counter;
          task->cost = ExpectedLineCost(letters_, counter, counters_->gaps());
          task->last_of_word = ordinal_ == slice.end_line;
          lines_->AppendLine(counter, task->line);
          return task;
        }
      }
      counters_.reset();
      lines_.reset();
      entered_ = false;
      ++word_;
    }
    return nullptr;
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
                                     ComposedSolveOutput& output, std::stop_token stop) {
  const std::vector<WordSlice> slices = PlanShard(words, settings.shard, settings.first_lines);
  ComposedSolveProgress progress;
  for (const WordSlice& slice : slices) {
    progress.lines_total += slice.end_line - slice.first_line;
    progress.cost_total += slice.cost;
    if (slice.head || slice.first_line < slice.end_line) ++progress.words_total;
  }
  ComposedSolveSummary summary;
  summary.lines_total = progress.lines_total;

  TaskSource source(words, slices);
  bool abandoned = false;
  const int jobs = std::max(1, settings.jobs);
  tbb::task_arena arena(jobs);
  arena.execute([&] {
    tbb::parallel_pipeline(
        static_cast<std::size_t>(jobs) * kLinesPerJob,
        tbb::make_filter<void, std::shared_ptr<Task>>(tbb::filter_mode::serial_in_order,
                                                      [&](tbb::flow_control& control) {
                                                        std::shared_ptr<Task> task;
                                                        if (!stop.stop_requested())
                                                          task = source.Next();
                                                        if (!task) control.stop();
                                                        return task;
                                                      }) &
            tbb::make_filter<std::shared_ptr<Task>, std::shared_ptr<Task>>(
                tbb::filter_mode::parallel,
                [&](std::shared_ptr<Task> task) {
                  if (task && !task->head)
                    task->verdict = SolveLine(task->line, settings.line, stop);
                  return task;
                }) &
            tbb::make_filter<std::shared_ptr<Task>, void>(
                tbb::filter_mode::serial_in_order, [&](const std::shared_ptr<Task>& task) {
                  if (!task || abandoned) return;
                  if (task->head) {
                    output.Word(task->word, slices[task->word].refusal);
                  } else if (task->verdict.outcome == LineOutcome::kStopped) {
                    abandoned = true;
                    return;
                  } else {
                    output.Line(task->word, task->counter, task->line, task->verdict);
                    ++progress.lines_done;
                    progress.cost_done += task->cost;
                  }
                  if (task->last_of_word) ++progress.words_done;
                  output.Progress(progress);
                }));
  });
  summary.lines = progress.lines_done;
  summary.stopped = abandoned || stop.stop_requested();
  return summary;
}

}  // namespace tsifroslov
