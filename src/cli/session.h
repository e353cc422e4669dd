// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/console.h"
#include "cli/invocation.h"
#include "cli/locale_charset.h"
#include "cli/stop_signals.h"

namespace tsifroslov::cli {

// Everything that a command's runs share for the life of the process.
struct Session {
  const Invocation& invocation;
  const LocaleCharset& charset;
  StopSignals& signals;
  Console& console;
};

}  // namespace tsifroslov::cli
