// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/label_sizing.h"

#include <QLabel>

namespace tsifroslov {

// Resizes labels to the width of their size hint; a text change through SetLabelText keeps the
// left edge.
void FitLabelToText(QLabel* label, LabelAnchor anchor) {
  const QRect old_geometry = label->geometry();
  QRect geometry = old_geometry;
  geometry.setWidth(label->sizeHint().width());
  // Left 100, width 50 shrinking to 30: the left edge moves to 120.
  if (anchor == LabelAnchor::Right) geometry.moveRight(old_geometry.right());
  label->setGeometry(geometry);
}

void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  FitLabelToText(label);
}

}  // namespace tsifroslov
