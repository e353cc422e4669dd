// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QApplication;

namespace tsifroslov {

class TfrmMain;

struct SolveTimingOptions {
  QString rebus;
  bool allow_leading_zeros = false;
  int runs = 9;
  // The console program to run before each solve in the window; none when empty.
  QString cli;
  // Also follow the run's reports (a probe on every one of them, which costs a little): when the
  // run began and ended on its thread and how long its two repaints held it.
  bool breakdown = false;
};

// Solves the rebus `runs` times in `window` as a user does (the Solve button, page Calculator)
// and prints, for each run and as medians: the time from the click until the window has drawn
// its final results, that is until the status, the header and the result list (its rows or its
// scroll bar) have each been painted with the value they keep after the run; the time until the
// click's handler returned (every control holds its final value, nothing is painted yet); the
// longest stall of the window's thread. Before each solve the console program, when given, runs
// once on the same rebus with its output discarded: its whole process time and the engine time
// it reports. Returns the process's exit status.
int TimeSolves(QApplication& application, TfrmMain& window, const SolveTimingOptions& options);

}  // namespace tsifroslov
