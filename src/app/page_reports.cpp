// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/page_reports.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QWidget>
#include <utility>

#include "app/label_sizing.h"

namespace tsifroslov {

// Carries a run's reports to the page's controls. Added lines gather without a lock in
// `run_lines_`, other settings go into `pending_` under `mutex_`, and the progress position sits
// in an atomic. Every report other than an added line hands the gathered lines over first. Show
// then takes everything pending and applies it to the controls on the window's thread.
PageReports::PageReports(PageControls controls, BackgroundRun& run)
    : controls_(std::move(controls)), run_(run) {
  scale_.SetMaximum(controls_.progress->maximum());
}

void PageReports::Check(std::string_view operation) const {
  if (probe_) probe_(operation);
}

void PageReports::SetStatus(const std::string& text) {
  Check("SetStatus");
  // Lines go first, so the page cannot show this status while lines added before it are still held
  // back.
  HandOverLines();
  const std::lock_guard lock(mutex_);
  pending_.status = text;
}

void PageReports::SetResultsHeader(const std::string& text) {
  Check("SetResultsHeader");
  HandOverLines();
  const std::lock_guard lock(mutex_);
  pending_.header = text;
}

void PageReports::ClearResults() {
  Check("ClearResults");
  HandOverLines();
  std::shared_ptr<const RowCodec> codec = codec_maker_ ? codec_maker_() : nullptr;
  // The run's rows and the pending rows share one codec, so codes can be copied between them
  // without recoding.
  run_lines_.Reset(codec);
  // Null when there is no codec or it is of another kind; TakesSolutionCounters() then answers
  // false.
  run_counters_ = dynamic_cast<const SolutionRowCodec*>(codec.get());
  const std::lock_guard lock(mutex_);
  pending_.clear_results = true;
  // Lines handed over but not yet shown are dropped here, since the clear would remove them
  // anyway.
  pending_.new_results.Reset(std::move(codec));
}

void PageReports::AddResult(const std::string& text) {
  Check("AddResult");
  run_lines_.Append(text);
  if (run_lines_.size() >= kHandOverLines) HandOverLines();
}

void PageReports::AddSolution(std::int64_t counter) {
  Check("AddSolution");
  // Call only after a ClearResults that made TakesSolutionCounters() true, because the pointer is
  // used without a check.
  run_lines_.AppendCode(run_counters_->EncodeCounter(counter));
  if (run_lines_.size() >= kHandOverLines) HandOverLines();
}

void PageReports::HandOverLines() {
  if (run_lines_.empty()) return;
  {
    const std::lock_guard lock(mutex_);
    pending_.new_results.AppendRows(run_lines_);
  }
  // Done outside the lock, as these rows belong to the run. Keeping the codec leaves
  // `run_counters_` valid.
  run_lines_.Reset(run_lines_.Codec());
}

void PageReports::SetProgressMax(std::int64_t maximum) {
  Check("SetProgressMax");
  HandOverLines();
  run_maximum_ = maximum;
  const std::lock_guard lock(mutex_);
  pending_.progress_maximum = maximum;
}

// A maximum of 3,628,800 gives a spacing of 362; one below 10,000 gives 0.
std::int64_t PageReports::ProgressSpacing() const { return run_maximum_ / 10'000; }

void PageReports::SetProgressPosition(std::int64_t position) {
  Check("SetProgressPosition");
  HandOverLines();
  // Relaxed order is enough: the number stands alone, and the lines are passed under the mutex. A
  // newer position simply replaces one not yet shown.
  progress_position_.store(position, std::memory_order_relaxed);
}

void PageReports::SetWindowCaption(const std::string& text) {
  Check("SetWindowCaption");
  HandOverLines();
  const std::lock_guard lock(mutex_);
  pending_.caption = text;
}

void PageReports::SetInputsEnabled(bool enabled) {
  Check("SetInputsEnabled");
  HandOverLines();
  const std::lock_guard lock(mutex_);
  pending_.inputs_enabled = enabled;
}

void PageReports::FocusInput() {
  Check("FocusInput");
  HandOverLines();
  const std::lock_guard lock(mutex_);
  pending_.focus_input = true;
}

void PageReports::ShowError(const std::string& message, const std::string& caption) {
  Check("ShowError");
  HandOverLines();
  // The lambda captures by reference, which relies on this call not returning before the lambda
  // has finished.
  run_.CallOnWindowThread([&] {
    Show(Moment::kDuringRun);
    ShowErrorBox(controls_.window, QString::fromStdString(message),
                 QString::fromStdString(caption));
  });
}

void PageReports::RepaintWindow() {
  Check("RepaintWindow");
  HandOverLines();
  run_.CallOnWindowThread([&] {
    Show(Moment::kDuringRun);
    controls_.window->repaint();
  });
}

void PageReports::Show(Moment moment) {
  Check("Show");
  // The run has ended: what it added after its last report is its own no more.
  if (moment == Moment::kRunEnded) HandOverLines();
  PendingReports reports;
  {
    const std::lock_guard lock(mutex_);
    if (moment == Moment::kDuringRun && pending_.caption) return;
    // The codec stays for the lines still to come.
    reports.new_results.Reset(pending_.new_results.Codec());
    // Swapping keeps the lock short: the controls are updated after it is released, while the run
    // can go on reporting into the emptied `pending_`.
    std::swap(reports, pending_);
    // Taken under the lock: a position the run reports after its caption stays for the end.
    if (const std::int64_t position = progress_position_.exchange(kNoPosition);
        position != kNoPosition) {
      reports.progress_position = position;
    }
  }
  // Clearing comes before appending, because `new_results` holds only lines added after the clear.
  if (reports.clear_results) controls_.results->Clear(reports.new_results.Codec());
  controls_.results->AppendBatch(reports.new_results);
  if (reports.status) SetLabelText(controls_.status, QString::fromStdString(*reports.status));
  if (reports.header && controls_.header) {
    SetLabelText(controls_.header, QString::fromStdString(*reports.header));
  }
  if (reports.caption) controls_.window->setWindowTitle(QString::fromStdString(*reports.caption));
  // The maximum must be applied before the position, since BarValue converts with the current
  // scale.
  if (reports.progress_maximum) {
    scale_.SetMaximum(*reports.progress_maximum);
    controls_.progress->setMaximum(scale_.BarMaximum());
  }
  if (reports.progress_position) {
    controls_.progress->setValue(scale_.BarValue(*reports.progress_position));
  }
  if (reports.inputs_enabled) {
    for (QWidget* input : controls_.inputs) input->setEnabled(*reports.inputs_enabled);
  }
  if (reports.focus_input) controls_.focus->setFocus();
}

void PageReports::UnlockAfterFailure() {
  try {
    // Tries to show what the run still reported, including its lines; this may itself throw.
    Show(Moment::kRunEnded);
  } catch (...) {
    // What is left cannot be shown (it may be what ran out of memory): it goes.
    const std::lock_guard lock(mutex_);
    PendingReports none;
    none.new_results.Reset(pending_.new_results.Codec());
    std::swap(none, pending_);
    progress_position_.store(kNoPosition);
  }
  // Done directly, because the failed run may have disabled the inputs without ever reporting them
  // enabled again.
  for (QWidget* input : controls_.inputs) input->setEnabled(true);
  controls_.progress->setValue(0);
  controls_.focus->setFocus();
}

void ShowErrorBox(QWidget* window, const QString& message, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, message, QMessageBox::Ok, window);
  box.setWindowModality(Qt::ApplicationModal);
  // Some desktops give dialog buttons icons; this box has none anywhere.
  box.button(QMessageBox::Ok)->setIcon(QIcon());
  box.exec();
}

}  // namespace tsifroslov
