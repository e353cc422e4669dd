// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace tsifroslov {

// Runs an event handler so that no failure leaves it into the event loop: a failure is shown
// the way the program shows every failure nobody caught (a modal error box with the
// application title, the message and a full stop), and the window goes on.
void RunGuarded(QWidget* window, const std::function<void()>& handler);

}  // namespace tsifroslov
