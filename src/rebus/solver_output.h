#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace tsifroslov {

// Everything a solve run reports goes through these operations, which the caller binds to its
// own controls.
class SolverOutput {
 public:
  virtual ~SolverOutput() = default;

  // Lock (false) or unlock (true) the rebus text, the solve command and the leading-zero setting.
  virtual void SetInputsEnabled(bool enabled) = 0;
  virtual void SetStatus(const std::string& text) = 0;
  // The text above the result lines.
  virtual void SetResultsHeader(const std::string& text) = 0;
  // Repaint at once, before returning.
  virtual void RepaintWindow() = 0;
  // A modal box with one OK button; returns when the user has closed it.
  virtual void ShowError(const std::string& message, const std::string& caption) = 0;
  virtual void ClearResults() = 0;
  virtual void AddResult(const std::string& text) = 0;
  // The upper end of the progress range; the lower end is 0.
  virtual void SetProgressMax(std::int64_t maximum) = 0;
  virtual void SetProgressPosition(std::int64_t position) = 0;
  virtual void SetWindowCaption(const std::string& text) = 0;
  // Give the keyboard focus to the rebus text input.
  virtual void FocusInput() = 0;

  // The least distance between two progress positions that the output wants, asked once after
  // `SetProgressMax`. The run then reports only some of its positions, in order, always with
  // the last; the default takes every one.
  virtual std::int64_t ProgressSpacing() const { return kEveryProgressReport; }
  static constexpr std::int64_t kEveryProgressReport = 0;
  static constexpr std::int64_t kLastProgressReportOnly = std::numeric_limits<std::int64_t>::max();
};

}  // namespace tsifroslov
