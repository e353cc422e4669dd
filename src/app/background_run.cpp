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

#include "app/elapsed_time_format.h"
#include "app/input_blocker.h"

namespace tsifroslov {

namespace {

// Often enough to look live, rarely enough that a run's thousands of reports a second cost
// the window nothing.
constexpr int kShowIntervalMs = 40;

}  // namespace

BackgroundRun::BackgroundRun(QWidget* window) : QObject(window), window_(window) {}

void BackgroundRun::Run(const Job& job, const std::function<void()>& show_reports) {
  if (running_) return;
  running_ = true;
  stop_ = std::stop_source();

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
    connect(&tick, &QTimer::timeout, &loop, show_reports);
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
  show_reports();
  running_ = false;
  if (failure) std::rethrow_exception(failure);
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
      [handshake, call, stop] {
        if (!stop.stop_requested()) call();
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
