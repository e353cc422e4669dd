// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <cstdio>
#include <optional>

#include "app/application_setup.h"
#include "app/console_options.h"
#include "app/display_check.h"
#include "app/main_window.h"

// Answers console options first, then checks for a display, and only then starts Qt and shows the
// window. Both early exits return their own status without constructing QApplication.
int main(int argc, char* argv[]) {
  // --help and --version answer on the console, with or without a display.
  if (const std::optional<int> status = tsifroslov::AnswerConsoleOptions(argc, argv)) {
    return *status;
  }
  const std::string missing_display =
      tsifroslov::MissingDisplayMessage(tsifroslov::DisplayEnvironment::OfThisProcess());
  if (!missing_display.empty()) {
    std::fprintf(stderr, "%s\n", missing_display.c_str());
    return tsifroslov::kExitNoDisplay;
  }
  // Held in an optional so that it covers just the QApplication constructor.
  std::optional<tsifroslov::DisplayFailureGuard> display_failure_guard(std::in_place);
  QApplication application(argc, argv);
  display_failure_guard.reset();
  tsifroslov::SetUpApplication(application);
  // Declared after `application`, so it is destroyed first, as widgets require.
  tsifroslov::TfrmMain window;
  window.show();
  return application.exec();
}
