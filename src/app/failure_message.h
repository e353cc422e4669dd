// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tsifroslov {

// A failure's message as the uncaught-failure box shows it: a full stop is appended unless the
// message is empty or already ends in a character whose code is not above that of ".".
QString WithFullStop(const QString& message);

}  // namespace tsifroslov
