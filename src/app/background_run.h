// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <stop_token>

#include "rebus/run_control.h"

class QWidget;

namespace tsifroslov {

// Runs one solve or compose run on a worker thread while the window's thread waits for it in
// an event loop that paints but lets no input reach the window. So a handler still returns
// only when its run has ended and no second run can start meanwhile, yet the window shows the
// run's progress and closing it stops the run.
class BackgroundRun : public QObject {
  Q_OBJECT

 public:
  using Job = std::function<void(const RunControl&)>;

  explicit BackgroundRun(QWidget* window);

  bool Running() const { return running_; }

  using ShowReports = std::function<void(bool run_ended)>;

  // Runs `job` to its end; `show_reports` is called every few tens of milliseconds and once at
  // the end to move what the run reported onto the window. A failure of the job, or of showing
  // its reports on the window's thread meanwhile (which stops the job), is passed on here.
  void Run(const Job& job, const ShowReports& show_reports);

  // Asks the current run to end early.
  void RequestStop();

  // For the worker: carries out `call` on the window's thread and waits until it is done, or
  // until the run is asked to stop.
  void CallOnWindowThread(const std::function<void()>& call);

 private:
  // Keeps the first failure of the window thread's part of a run and stops the run: the event
  // loop cannot pass a failure on.
  void Fail(std::exception_ptr failure);

  QWidget* window_;
  bool running_ = false;
  std::stop_source stop_;
  std::exception_ptr window_failure_;
};

}  // namespace tsifroslov
