// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <chrono>
#include <string>

namespace tsifroslov {

// The locale's long time format without its time-zone and AM/PM fields, so that an elapsed
// time reads with hours counted from 0 ("0:00:03", not "12:00:03 AM UTC").
QString ElapsedTimePattern(const QLocale& locale);

// `elapsed` as a time of day in `pattern`, the fraction of a second cut off.
std::string FormatElapsed(const QString& pattern, std::chrono::milliseconds elapsed);

}  // namespace tsifroslov
