// SPDX-License-Identifier: GPL-3.0-or-later
// tsifroslov-cli: the rebus engine on the command line, for scripting and for people without a
// desktop.

#include <clocale>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/interrupt_keeps_output.h"
#include "cli/locale_charset.h"
#include "cli/locale_names.h"
#include "cli/session.h"
#include "cli/stop_signals.h"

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
