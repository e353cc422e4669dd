// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/failure_message.h"

#include <QList>

namespace tsifroslov {

// Judges the last whole code point: "failed" gains a stop, "failed!" does not, as '!' (0x21) is
// below '.' (0x2E).
QString WithFullStop(const QString& message) {
  const QList<uint> code_points = message.toUcs4();
  if (code_points.isEmpty() || code_points.back() <= U'.') return message;
  return message + u'.';
}

}  // namespace tsifroslov
