// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/elapsed_time_format.h"

#include <QTime>

namespace tsifroslov {

namespace {

bool IsDroppedField(QChar c) {
  // t: time zone; a/A/p/P: the AM/PM marker; z: fractions of a second.
  return c == u't' || c == u'a' || c == u'A' || c == u'p' || c == u'P' || c == u'z';
}

}  // namespace

QString ElapsedTimePattern(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString pattern;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'\'') quoted = !quoted;
    if (quoted || c == u'\'' || !IsDroppedField(c)) {
      pattern += c;
      continue;
    }
    // A dropped fraction takes its decimal mark with it.
    if (c == u'z' && !pattern.isEmpty() && (pattern.back() == u'.' || pattern.back() == u',')) {
      pattern.chop(1);
    }
  }
  pattern = pattern.simplified();
  // Without a marker, "h" already counts from 0 to 23; keep the pattern well-formed anyway.
  if (pattern.isEmpty()) pattern = QStringLiteral("H:mm:ss");
  return pattern;
}

std::string FormatElapsed(const QString& pattern, std::chrono::milliseconds elapsed) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds.count() % 86400));
  return time.toString(pattern).toStdString();
}

}  // namespace tsifroslov
