// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/handler_guard.h"

#include <QMessageBox>
#include <exception>

#include "app/application_setup.h"
#include "app/failure_message.h"

namespace tsifroslov {

// Runs a handler and turns whatever it throws into a modal error box, so the caller continues
// normally. On success it returns before any box is built.
void RunGuarded(QWidget* window, const std::function<void()>& handler) {
  QString message;
  try {
    handler();
    return;
  } catch (const std::exception& failure) {
    message = QString::fromUtf8(failure.what());
  } catch (...) {
  }
  // Something thrown that is not a std::exception carries no text, so `message` is still empty
  // here.
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), WithFullStop(message), QMessageBox::Ok,
                  window);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace tsifroslov
