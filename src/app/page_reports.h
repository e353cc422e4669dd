#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/background_run.h"
#include "app/progress_scale.h"
#include "app/result_list_model.h"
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
  ResultLines new_results;
};

// Collects one page's reports from the worker thread and shows them on the window's thread.
class PageReports {
 public:
  PageReports(PageControls controls, BackgroundRun& run);

  // Any thread.
  void SetStatus(const std::string& text);
  void SetResultsHeader(const std::string& text);
  void ClearResults();
  void AddResult(const std::string& text);
  void SetProgressMax(std::int64_t maximum);
  void SetProgressPosition(std::int64_t position);
  void SetWindowCaption(const std::string& text);
  void SetInputsEnabled(bool enabled);
  void FocusInput();
  // Bring the page up to date, then show the error box; returns when the box is closed.
  void ShowError(const std::string& message, const std::string& caption);
  // Bring the page up to date and repaint the whole window at once.
  void RepaintWindow();

  // Window's thread only.
  void Show();
  // After a run that failed part-way: the page's inputs are unlocked and the progress bar is
  // back at 0, so the window stays usable.
  void UnlockAfterFailure();

 private:
  PageControls controls_;
  BackgroundRun& run_;
  ProgressScale scale_;
  std::mutex mutex_;
  PendingReports pending_;
};

// The error box of a refused input: modal, owned by the window, one OK button, no icon.
void ShowErrorBox(QWidget* window, const QString& message, const QString& caption);

class CalculatorReports : public SolverOutput {
 public:
  explicit CalculatorReports(PageReports& page) : page_(page) {}

  void SetInputsEnabled(bool enabled) override { page_.SetInputsEnabled(enabled); }
  void SetStatus(const std::string& text) override { page_.SetStatus(text); }
  void SetResultsHeader(const std::string& text) override { page_.SetResultsHeader(text); }
  void RepaintWindow() override { page_.RepaintWindow(); }
  void ShowError(const std::string& message, const std::string& caption) override {
    page_.ShowError(message, caption);
  }
  void ClearResults() override { page_.ClearResults(); }
  void AddResult(const std::string& text) override { page_.AddResult(text); }
  void SetProgressMax(std::int64_t maximum) override {
    maximum_ = maximum;
    page_.SetProgressMax(maximum);
  }
  void SetProgressPosition(std::int64_t position) override { page_.SetProgressPosition(position); }
  void SetWindowCaption(const std::string& text) override { page_.SetWindowCaption(text); }
  void FocusInput() override { page_.FocusInput(); }
  // The bar shows at most a thousand steps, refreshed 25 times a second; a finer report is lost.
  std::int64_t ProgressSpacing() const override { return maximum_ / 1000; }

 private:
  PageReports& page_;
  std::int64_t maximum_ = 0;
};

class CreatorReports : public ComposerOutput {
 public:
  explicit CreatorReports(PageReports& page) : page_(page) {}

  void SetStatus(const std::string& text) override { page_.SetStatus(text); }
  void SetProgressMax(std::int32_t maximum) override { page_.SetProgressMax(maximum); }
  void SetProgressPosition(std::int32_t position) override { page_.SetProgressPosition(position); }
  void ClearResults() override { page_.ClearResults(); }
  void AddResult(const std::string& text) override { page_.AddResult(text); }
  void SetWindowCaption(const std::string& text) override { page_.SetWindowCaption(text); }
  void ShowError(const std::string& message, const std::string& caption) override {
    page_.ShowError(message, caption);
  }
  void SetInputsEnabled(bool enabled) override { page_.SetInputsEnabled(enabled); }
  void FocusInput() override { page_.FocusInput(); }

 private:
  PageReports& page_;
};

}  // namespace tsifroslov
