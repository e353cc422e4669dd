// SPDX-License-Identifier: GPL-3.0-or-later
// tsifroslov-cli: the rebus engine on the command line, for scripting and for people without a
// desktop.

#include <clocale>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/interrupt_keeps_output.h"
#include "cli/locale_charset.h"
#include "cli/session.h"
#include "cli/stop_signals.h"

int main(int argc, char** argv) {
  using namespace tsifroslov::cli;
  // Only the parts of the user's locale that the program reads: the character set, the
  // messages of the C library (strerror) and the numbers it prints. Loading every category
  // costs more than a small solve.
  for (const int category : {LC_CTYPE, LC_MESSAGES, LC_NUMERIC}) std::setlocale(category, "");
  int status = 0;
  const std::optional<Invocation> invocation = ParseCommandLine(argc, argv, status);
  if (!invocation) return status;

  const InterruptKeepsOutput whole_lines;
  StopSignals signals;
  const LocaleCharset charset;
  Console console(charset, signals.source());
  Session session{*invocation, charset, signals, console};
  switch (invocation->command) {
    case Command::kSolve:
      return RunSolve(session);
    case Command::kCompose:
      return RunCompose(session);
    case Command::kEval:
      break;
  }
  return RunEval(session);
}
