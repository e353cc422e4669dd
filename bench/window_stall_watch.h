// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "app/main_window.h"

namespace tsifroslov {

// How long the window's thread was held at once while a run lasted: the longest gap between two
// firings of a 5 ms timer, which the thread handles between everything else it does.
class WindowStallWatch {
 public:
  explicit WindowStallWatch(const TfrmMain& window) {
    QObject::connect(&tick_, &QTimer::timeout, [this, &window] {
      if (window.RunInProgress()) longest_ = std::max(longest_, since_tick_.elapsed());
      since_tick_.restart();
    });
    tick_.start(5);
    since_tick_.start();
  }
  WindowStallWatch(const WindowStallWatch&) = delete;
  WindowStallWatch& operator=(const WindowStallWatch&) = delete;

  qint64 longest() const { return longest_; }
  void Reset() { longest_ = 0; }
  void Stop() { tick_.stop(); }

 private:
  QTimer tick_;
  QElapsedTimer since_tick_;
  qint64 longest_ = 0;
};

}  // namespace tsifroslov
