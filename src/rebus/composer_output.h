// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace tsifroslov {

// Everything a compose run reports goes through these operations, which the caller binds to
// its own controls.
class ComposerOutput {
 public:
  virtual ~ComposerOutput() = default;

  virtual void SetStatus(const std::string& text) = 0;
  // The upper end of the progress range; the lower end is 0.
  virtual void SetProgressMax(std::int32_t maximum) = 0;
  virtual void SetProgressPosition(std::int32_t position) = 0;
  virtual void ClearResults() = 0;
  virtual void AddResult(const std::string& text) = 0;
  virtual void SetWindowCaption(const std::string& text) = 0;
  // A modal box with one OK button; returns when the user has closed it.
  virtual void ShowError(const std::string& message, const std::string& caption) = 0;
  // Enable or disable the word input and then the compose command.
  virtual void SetInputsEnabled(bool enabled) = 0;
  // Give the keyboard focus to the word input.
  virtual void FocusInput() = 0;
};

}  // namespace tsifroslov
