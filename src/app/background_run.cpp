// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/background_run.h"

#include <QEventLoop>
#include <QLocale>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "app/elapsed_time_format.h"
#include "app/input_blocker.h"

namespace tsifroslov {

namespace {

// Often enough to look live, rarely enough that a run's thousands of reports a second cost
// the window nothing.
constexpr int kShowIntervalMs = 40;

}  // namespace

BackgroundRun::BackgroundRun(QWidget* window) : QObject(window), window_(window) {}

void BackgroundRun::Run(const Job& job, const ShowReports& show_reports) {
  if (running_) return;
  running_ = true;
  stop_ = std::stop_source();
  window_failure_ = nullptr;

  RunControl control;
  control.stop = stop_.get_token();
  control.format_elapsed = [pattern =
                                ElapsedTimePattern(QLocale())](std::chrono::milliseconds elapsed) {
    return FormatElapsed(pattern, elapsed);
  };

  std::atomic<bool> done = false;
  std::exception_ptr failure;
  {
    InputBlocker blocker(window_);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(kShowIntervalMs);
    connect(&tick, &QTimer::timeout, &loop, [&] {
      try {
        show_reports(false);
      } catch (...) {
        Fail(std::current_exception());
      }
    });
    std::thread worker([&] {
      try {
        job(control);
      } catch (...) {
        failure = std::current_exception();
      }
      done = true;
      // The loop ends as soon as the run does, not at the next tick.
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    tick.start();
    loop.exec();
    // The loop also ends when the whole application quits under the run.
    if (!done) stop_.request_stop();
    worker.join();
  }
  running_ = false;
  if (!failure) failure = window_failure_;
  if (!failure) {
    show_reports(true);
    return;
  }
  // What the run reported before it failed is shown if it can be; the first failure is the one
  // passed on.
  try {
    show_reports(true);
  } catch (...) {
  }
  std::rethrow_exception(failure);
}

void BackgroundRun::Fail(std::exception_ptr failure) {
  if (!window_failure_) window_failure_ = std::move(failure);
  stop_.request_stop();
}

void BackgroundRun::RequestStop() { stop_.request_stop(); }

void BackgroundRun::CallOnWindowThread(const std::function<void()>& call) {
  struct Handshake {
    std::mutex mutex;
    std::condition_variable_any finished;
    bool done = false;
  };
  if (QThread::currentThread() == thread()) {
    call();
    return;
  }
  auto handshake = std::make_shared<Handshake>();
  const std::stop_token stop = stop_.get_token();
  QMetaObject::invokeMethod(
      this,
      [this, handshake, call, stop] {
        try {
          if (!stop.stop_requested()) call();
        } catch (...) {
          Fail(std::current_exception());
        }
        {
          const std::lock_guard lock(handshake->mutex);
          handshake->done = true;
        }
        handshake->finished.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(handshake->mutex);
  handshake->finished.wait(lock, stop, [&] { return handshake->done; });
}

}  // namespace tsifroslov
