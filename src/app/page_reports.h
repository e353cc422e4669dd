// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/background_run.h"
#include "app/progress_scale.h"
#include "app/result_list_model.h"
#include "app/result_rows.h"
#include "rebus/composer_output.h"
#include "rebus/solver_output.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace tsifroslov {

// The controls of one page that a run reports to.
struct PageControls {
  QWidget* window = nullptr;
  QLabel* status = nullptr;
  QLabel* header = nullptr;  // none on the Creator page
  ResultListModel* results = nullptr;
  QProgressBar* progress = nullptr;
  std::vector<QWidget*> inputs;
  QWidget* focus = nullptr;
};

// What a run has reported since its page was last brought up to date: the latest value of each
// setting and the lines added meanwhile.
struct PendingReports {
  std::optional<std::string> status;
  std::optional<std::string> header;
  std::optional<std::string> caption;
  std::optional<std::int64_t> progress_maximum;
  std::optional<std::int64_t> progress_position;
  std::optional<bool> inputs_enabled;
  bool clear_results = false;
  bool focus_input = false;
  ResultRows new_results;
};

// The window's binding of both runs' outputs, once for either page: it collects one page's
// reports from the worker thread and shows them on the window's thread.
class PageReports final : public SolverOutput {
 public:
  // Makes the codec of a run's lines once its input has passed the checks.
  using CodecMaker = std::function<std::shared_ptr<const RowCodec>()>;
  // Called with the name of each operation before it is carried out; a failure it throws is
  // the operation's own. A seam for tests.
  using Probe = std::function<void(std::string_view operation)>;

  PageReports(PageControls controls, BackgroundRun& run);

  // Window's thread, before a run.
  void SetCodecMaker(CodecMaker maker) { codec_maker_ = std::move(maker); }
  void SetProbe(Probe probe) { probe_ = std::move(probe); }

  // Any thread.
  void SetStatus(const std::string& text) override;
  void SetResultsHeader(const std::string& text) override;
  void ClearResults() override;
  void AddResult(const std::string& text) override;
  // Run's thread. A solve run's solutions come as counters, which the page's codec codes.
  bool TakesSolutionCounters() const override { return run_counters_ != nullptr; }
  void AddSolution(std::int64_t counter) override;
  void SetProgressMax(std::int64_t maximum) override;
  void SetProgressPosition(std::int64_t position) override;
  void SetWindowCaption(const std::string& text) override;
  void SetInputsEnabled(bool enabled) override;
  void FocusInput() override;
  // Bring the page up to date, then show the error box; returns when the box is closed.
  void ShowError(const std::string& message, const std::string& caption) override;
  // Bring the page up to date and repaint the whole window at once.
  void RepaintWindow() override;
  // The bar shows at most a thousand steps, refreshed 25 times a second, but the run looks at a
  // stop request only where it reports: ten thousand reports a run keep closing the window
  // prompt even where every candidate is slow (a ten-letter run has at most 720 candidates
  // between two of them), while finding them costs the run under a millisecond (a hundred
  // thousand cost about eight, where the search of a ten-letter sum takes one).
  std::int64_t ProgressSpacing() const override;

  // Window's thread only; `kRunEnded` once the run's thread has finished. While the run goes
  // on, the end of a run (which begins with its caption) is held back, so that caption, status,
  // header and the last lines appear together when the run has ended.
  enum class Moment { kDuringRun, kRunEnded };
  void Show(Moment moment);
  // After a run that failed part-way: the page's inputs are unlocked, the progress bar is back
  // at 0 and the focus is in the input, so the window stays usable.
  void UnlockAfterFailure();

 private:
  // The run's progress range, kept on the run's thread for `ProgressSpacing`.
  std::int64_t run_maximum_ = 0;
  // The lines the run added since it last handed them over, coded on its own thread (the
  // window's thread only copies their codes): they go to the pending reports with the run's
  // next other report, every `kHandOverLines` lines, and at the run's end, so that a run of
  // millions of lines takes the lock once for many of them.
  static constexpr std::size_t kHandOverLines = 1024;
  ResultRows run_lines_;
  // The codec of `run_lines_` where it codes a solve run's counters.
  const SolutionRowCodec* run_counters_ = nullptr;
  void HandOverLines();
  void Check(std::string_view operation) const;

  PageControls controls_;
  BackgroundRun& run_;
  ProgressScale scale_;
  CodecMaker codec_maker_;
  Probe probe_;
  std::mutex mutex_;
  PendingReports pending_;
  // The last progress position reported and not yet shown: a run may report ten thousand
  // times, and a report takes no lock.
  static constexpr std::int64_t kNoPosition = std::numeric_limits<std::int64_t>::min();
  std::atomic<std::int64_t> progress_position_ = kNoPosition;
};

// The error box of a refused input: modal, owned by the window, one OK button, no icon on the
// box or on its button.
void ShowErrorBox(QWidget* window, const QString& message, const QString& caption);

}  // namespace tsifroslov
