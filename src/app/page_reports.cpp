// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/page_reports.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QWidget>
#include <utility>

#include "app/label_sizing.h"

namespace tsifroslov {

PageReports::PageReports(PageControls controls, BackgroundRun& run)
    : controls_(std::move(controls)), run_(run) {
  scale_.SetMaximum(controls_.progress->maximum());
}

void PageReports::SetStatus(const std::string& text) {
  const std::lock_guard lock(mutex_);
  pending_.status = text;
}

void PageReports::SetResultsHeader(const std::string& text) {
  const std::lock_guard lock(mutex_);
  pending_.header = text;
}

void PageReports::ClearResults() {
  const std::lock_guard lock(mutex_);
  pending_.clear_results = true;
  pending_.new_results.Clear();
}

void PageReports::AddResult(const std::string& text) {
  const std::lock_guard lock(mutex_);
  pending_.new_results.Append(text);
}

void PageReports::SetProgressMax(std::int64_t maximum) {
  const std::lock_guard lock(mutex_);
  pending_.progress_maximum = maximum;
}

void PageReports::SetProgressPosition(std::int64_t position) {
  const std::lock_guard lock(mutex_);
  pending_.progress_position = position;
}

void PageReports::SetWindowCaption(const std::string& text) {
  const std::lock_guard lock(mutex_);
  pending_.caption = text;
}

void PageReports::SetInputsEnabled(bool enabled) {
  const std::lock_guard lock(mutex_);
  pending_.inputs_enabled = enabled;
}

void PageReports::FocusInput() {
  const std::lock_guard lock(mutex_);
  pending_.focus_input = true;
}

void PageReports::ShowError(const std::string& message, const std::string& caption) {
  run_.CallOnWindowThread([&] {
    Show();
    ShowErrorBox(controls_.window, QString::fromStdString(message),
                 QString::fromStdString(caption));
  });
}

void PageReports::RepaintWindow() {
  run_.CallOnWindowThread([&] {
    Show();
    controls_.window->repaint();
  });
}

void PageReports::Show() {
  PendingReports reports;
  {
    const std::lock_guard lock(mutex_);
    reports = std::exchange(pending_, {});
  }
  if (reports.status) SetLabelText(controls_.status, QString::fromStdString(*reports.status));
  if (reports.header && controls_.header) {
    SetLabelText(controls_.header, QString::fromStdString(*reports.header));
  }
  if (reports.caption) controls_.window->setWindowTitle(QString::fromStdString(*reports.caption));
  if (reports.clear_results) controls_.results->Clear();
  controls_.results->AppendBatch(reports.new_results);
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
  SetInputsEnabled(true);
  SetProgressPosition(0);
  FocusInput();
  Show();
}

void ShowErrorBox(QWidget* window, const QString& message, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, message, QMessageBox::Ok, window);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace tsifroslov
