// SPDX-License-Identifier: GPL-3.0-or-later
// tsifroslov-cli: the rebus engine on the command line, for scripting and for people without a
// desktop.

#include <unistd.h>

#include <clocale>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/interrupt_keeps_output.h"
#include "cli/locale_charset.h"
#include "cli/locale_names.h"
#include "cli/session.h"
#include "cli/stop_signals.h"
#include "cli/writing_may_wait.h"

int main(int argc, char** argv) {
  using namespace tsifroslov::cli;
  // Of the user's locale the program reads the character set (LocaleCharset), the C library's
  // messages (SystemErrorText) and the numbers that the C library prints and reads, each loaded
  // only where it can change something: loading a locale costs more than a small solve.
  if (!IsCLocaleName(EnvironmentLocaleName("LC_NUMERIC"))) std::setlocale(LC_NUMERIC, "");
  int status = 0;
  const std::optional<Invocation> invocation = ParseCommandLine(argc, argv, status);
  if (!invocation) return status;

  const InterruptKeepsOutput whole_lines;
  StopSignals signals;
  // Writing into a pipe, a socket or a terminal may wait for its reader, and a stop must still
  // reach the run then.
  if (WritingMayWait(STDOUT_FILENO) || WritingMayWait(STDERR_FILENO)) signals.Watch();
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
