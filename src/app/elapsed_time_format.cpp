// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/elapsed_time_format.h"

#include <QTime>

#include "rebus/elapsed_time.h"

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
  // A time of day: the hours wrap at 24.
  const ElapsedFields fields = SplitElapsed(elapsed);
  const QTime time(static_cast<int>(fields.hours % 24), fields.minutes, fields.seconds);
  return time.toString(pattern).toStdString();
}

}  // namespace tsifroslov
