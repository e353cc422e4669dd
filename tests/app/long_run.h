// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tsifroslov {

// A solve that lasts minutes (ten letters with leading zeros allowed, each of the 3,628,800
// candidates a sum of 250 powers and quotients that the compiled walk can neither bound nor cut
// short, and a power on the other side, so that no search applies), far longer than any time
// guard of the tests.
inline QString LongRebus() {
  QStringList terms;
  for (int i = 0; i < 250; ++i) terms.append(QStringLiteral("j^i/h*g^f"));
  return QStringLiteral("abcdefghij^1=") + terms.join(u'+');
}

}  // namespace tsifroslov
