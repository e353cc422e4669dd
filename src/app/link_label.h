// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace tsifroslov {

// A label that looks like a link (the .ui gives it the hand cursor and the blue underlined
// font) and reports a click of the left mouse button.
class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tsifroslov
