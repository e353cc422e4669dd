// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/link_label.h"

#include <QMouseEvent>

namespace tsifroslov {

// Emits clicked() for a left-button release inside the label; a press dragged off it does not
// count.
void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

}  // namespace tsifroslov
