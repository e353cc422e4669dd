// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace tsifroslov {

// While it exists, keyboard, mouse and wheel input meant for `window` or its controls is
// dropped (not queued for later), so nothing can be started while a run lasts. Other windows,
// such as a message box of the run, still take input; closing the window still works.
class InputBlocker : public QObject {
 public:
  explicit InputBlocker(QWidget* window);
  ~InputBlocker() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
};

}  // namespace tsifroslov
