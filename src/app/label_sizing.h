// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLabel;
class QString;

namespace tsifroslov {

// Labels size themselves to their text, keeping the height they were given in the layout and
// the edge they are anchored by.
enum class LabelAnchor { Left, Right };

void FitLabelToText(QLabel* label, LabelAnchor anchor = LabelAnchor::Left);
void SetLabelText(QLabel* label, const QString& text);

}  // namespace tsifroslov
