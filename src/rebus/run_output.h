// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace tsifroslov {

// What every run reports, solve or compose; the caller binds these operations to its own
// controls. Each but `AddResult` has a default that does nothing, so an output with no use for
// an operation (a console has no focus, a benchmark no status line) leaves it out.
class RunOutput {
 public:
  virtual ~RunOutput() = default;

  // Lock (false) or unlock (true) the page's inputs and its run command.
  virtual void SetInputsEnabled(bool /*enabled*/) {}
  virtual void SetStatus(const std::string& /*text*/) {}
  // A modal box with one OK button; returns when the user has closed it.
  virtual void ShowError(const std::string& /*message*/, const std::string& /*caption*/) {}
  virtual void ClearResults() {}
  virtual void AddResult(const std::string& text) = 0;
  // The upper end of the progress range; the lower end is 0.
  virtual void SetProgressMax(std::int64_t /*maximum*/) {}
  virtual void SetProgressPosition(std::int64_t /*position*/) {}
  virtual void SetWindowCaption(const std::string& /*text*/) {}
  // Give the keyboard focus to the page's text input.
  virtual void FocusInput() {}
};

// The steps every run that got past its first ones ends with, whether refused, stopped or
// finished: the inputs unlocked, the progress back at 0, the focus on the input.
inline void EndRun(RunOutput& output) {
  output.SetInputsEnabled(true);
  output.SetProgressPosition(0);
  output.FocusInput();
}

}  // namespace tsifroslov
