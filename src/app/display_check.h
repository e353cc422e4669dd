// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tsifroslov {

// What the environment says about the display the window is to open on.
struct DisplayEnvironment {
  std::string qt_platform;      // QT_QPA_PLATFORM
  std::string x_display;        // DISPLAY
  std::string wayland_display;  // WAYLAND_DISPLAY

  static DisplayEnvironment OfThisProcess();
};

// The one line that tells the user that no display is named and how to get one; empty when
// the environment names a display or a Qt platform, which Qt then tries to open.
std::string MissingDisplayMessage(const DisplayEnvironment& environment);

// The one line for a display or platform that is named but could not be opened.
std::string UnopenedDisplayMessage(const DisplayEnvironment& environment);

// Held while the application object is constructed: Qt gives up on a display it cannot open
// with a few lines of its own and an abort. Instead, the user sees UnopenedDisplayMessage
// alone, and the program ends with status kExitNoDisplay. Qt's platform messages of a start
// that succeeds are passed on when the guard goes.
class DisplayFailureGuard {
 public:
  DisplayFailureGuard();
  ~DisplayFailureGuard();
  DisplayFailureGuard(const DisplayFailureGuard&) = delete;
  DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

inline constexpr int kExitNoDisplay = 1;

}  // namespace tsifroslov
