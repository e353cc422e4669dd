// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "cli/exit_status.h"
#include "cli/help_text.h"
#include "cli/system_error_text.h"

namespace tsifroslov::cli {
namespace {

// The options that solve and compose share with eval, and those of the two that count results.
void AddCommonOptions(CLI::App& command, Invocation& invocation, bool counts_lines) {
  // The pointer is kept because --count must exclude this flag: a bare number and a JSON object
  // are two forms of the same standard output.
  CLI::Option* json =
      command.add_flag("-j,--json", invocation.json,
                       "Write one JSON object per text (JSON Lines) instead of plain lines");
  // Only solve and compose pass true, so eval knows neither --quiet nor --count and refuses both
  // as unknown options.
  if (counts_lines) {
    command.add_flag("-q,--quiet", invocation.quiet,
                     "Write no summary (count and time) on standard error");
    command
        .add_flag("-c,--count", invocation.count_only,
                  "Write only the number of results of each text on standard output")
        ->excludes(json);
  }
}

// "K/N" with 0 <= K < N.
std::string ReadShard(const std::string& text, Invocation& invocation) {
  int index = 0;
  int count = 0;
  // Catches text after the second number: "1/4" converts two fields and passes, "1/4x" converts
  // three and "1" only one, so both are refused.
  char rest = 0;
  if (std::sscanf(text.c_str(), "%d/%d%c", &index, &count, &rest) != 2 || count < 1 || index < 0 ||
      index >= count) {
    return "--shard takes K/N with 0 <= K < N, not '" + text + "'";
  }
  // Nothing is stored until each check has passed, so a refused text leaves the invocation's shard
  // as it was. The empty string returned next means success.
  invocation.shard_index = index;
  invocation.shard_count = count;
  return {};
}

void AddComposeSolveOptions(CLI::App& compose, Invocation& invocation) {
  CLI::Option* solve =
      compose.add_flag("-s,--solve", invocation.solve_lines,
                       "Solve every composed line and print it with its number of solutions");
  // CLI11 records an exclusion on both options, so the order in which the user gives them does not
  // matter.
  compose.get_option("--count")->excludes(solve);
  CLI::Option* unique =
      compose
          .add_flag("-u,--unique", invocation.unique,
                    "With --solve: only the lines with exactly one solution, and that solution")
          ->needs(solve);
  compose
      .add_option("-m,--max-solutions", invocation.max_solutions,
                  "With --solve: only the lines with 1 to K solutions, and those solutions")
      ->type_name("K")
      ->check(CLI::Range(1LL, 1000000000LL))
      ->needs(solve)
      ->excludes(unique);
  // --unique, --max-solutions and --limit all end up in one setting, the limit of a line, and
  // RunComposeSolve picks the first of them that is set. The exclusions turn a combination into a
  // usage error instead of letting one silently override another. --max-solutions is looked up by
  // name here, so it has to be added earlier.
  compose
      .add_option("-l,--limit", invocation.count_limit,
                  "With --solve: stop counting a line past K solutions (shown as K+1 and \"+\")")
      ->type_name("K")
      ->check(CLI::Range(1LL, 1000000000LL))
      ->needs(solve)
      ->excludes(unique)
      ->excludes("--max-solutions");
  compose
      .add_flag("-z,--allow-leading-zeros", invocation.allow_leading_zeros,
                "With --solve: accept numbers with a leading zero")
      ->needs(solve);
  // The range begins at 1 because RunComposeSolve reads a value that is not above 0 as a wish for
  // one job per hardware thread.
  compose
      .add_option("--jobs", invocation.jobs,
                  "With --solve: lines solved at once (default: one per hardware thread)")
      ->type_name("N")
      ->check(CLI::Range(1, 4096))
      ->needs(solve);
  compose
      .add_option_function<std::string>(
          "--shard",
          [&invocation](const std::string& text) {
            // The callback runs inside app.parse, so the exception reaches the ParseError handler
            // of ParseCommandLine and is reported like any other wrong usage.
            if (const std::string error = ReadShard(text, invocation); !error.empty()) {
              throw CLI::ValidationError(error);
            }
          },
          "With --solve: do slice K of N (0-based) of the work; the slices' outputs joined in "
          "order are the whole output")
      ->type_name("K/N")
      ->needs(solve);
  compose
      .add_option("--first-lines", invocation.first_lines,
                  "With --solve: only the first N composed lines (of the slice)")
      ->type_name("N")
      ->check(CLI::Range(1LL, 1000000000000LL))
      ->needs(solve);
}

// The command that the arguments name: their first word that is not an option (the program
// itself takes no values), or nothing.
std::string_view CommandWord(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // An empty argument ends the search too: its first character is the terminating zero, not a
    // dash. It then equals no command name, and no command gets its options.
    if (argv[i][0] != '-') return argv[i];
  }
  return {};
}

void AddSolveOptions(CLI::App& solve, Invocation& invocation, bool& first) {
  solve.add_flag("-z,--allow-leading-zeros", invocation.allow_leading_zeros,
                 "Accept numbers with a leading zero");
  solve.add_flag("--double-equality", invocation.double_equality,
                 "Compare the sides' doubles bit for bit instead of their exact values");
  solve.footer(SolveDescription());
  // The flag fills a variable of its own, not the limit, so that --limit can exclude it;
  // ParseCommandLine turns it into a limit of 1 after parsing.
  CLI::Option* first_flag =
      solve.add_flag("--first", first, "Stop at the first solution (as --limit 1)");
  solve
      .add_option("-n,--limit", invocation.limit,
                  "Stop after N solutions; the summary, the JSON and the exit status (6) say "
                  "that more exist")
      ->type_name("N")
      ->check(CLI::PositiveNumber)
      ->excludes(first_flag);
  AddCommonOptions(solve, invocation, true);
}

// Whether an argument may name an option: it begins with '-' (also "-" and "--").
bool NamesAnOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') return true;
  }
  return false;
}

}  // namespace

// CLI11 writes the values through references into `invocation` and `first` while it parses, so
// both must stay in place until app.parse returns. `status` is set on the paths that return
// nothing and left untouched on success.
std::optional<Invocation> ParseCommandLine(int argc, char** argv, int& status) {
  Invocation invocation;
  CLI::App app(ProgramDescription(), "tsifroslov-cli");
  app.require_subcommand(1);

  // Every command is listed, but only the one that runs gets its options, footer and checks,
  // and only when an argument may name an option at all; the texts are the same either way.
  // Setting up options costs more than a small solve.
  const std::string_view word = CommandWord(argc, argv);
  const bool options = NamesAnOption(argc, argv);
  if (options) {
    app.set_version_flag("-V,--version", std::string("tsifroslov-cli ") + TSIFROSLOV_VERSION);
    app.footer(ProgramFooter());
  }
  bool first = false;
  CLI::App* solve = app.add_subcommand("solve", "Solve a rebus such as 'SEND+MORE=MONEY'");
  if (word == "solve") {
    if (options) AddSolveOptions(*solve, invocation, first);
    solve
        ->add_option("REBUS", invocation.rebuses,
                     "The rebus; several rebuses form one system over their common letters; - "
                     "for standard input (a tab separates the rebuses of a line)")
        ->required();
  }

  CLI::App* compose = app.add_subcommand("compose", "Compose rebuses from a word");
  if (word == "compose") {
    if (options) {
      compose->footer(ComposeDescription());
      AddCommonOptions(*compose, invocation, true);
    }
    compose->add_option("WORD", invocation.text, "The word, or - for standard input")->required();
    // Must follow AddCommonOptions, because it looks up --count by name and CLI11 throws when no
    // such option exists.
    if (options) AddComposeSolveOptions(*compose, invocation);
  }

  CLI::App* eval = app.add_subcommand("eval", "Evaluate an expression");
  if (word == "eval") {
    if (options) {
      eval->footer(EvalDescription() + "\n\n" + EvalFooter());
      AddCommonOptions(*eval, invocation, false);
    }
    eval->add_option("EXPRESSION", invocation.text, "The expression, or - for standard input")
        ->required();
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 reports a request for help or the version by throwing as well, with exit code 0; real
    // usage errors carry another code.
    if (error.get_exit_code() == 0) {
      // The text is collected first and then written with stdio, so that a failed write can be
      // noticed and given its own exit status.
      std::ostringstream text;
      app.exit(error, text, text);
      const std::string help = text.str();
      std::fwrite(help.data(), 1, help.size(), stdout);
      // Standard output may be buffered, so a full disk or a closed descriptor may show only at
      // the flush. errno is copied at once because the later calls may change it.
      if (std::fflush(stdout) != 0) {
        const int write_error = errno;
        std::fprintf(stderr, "tsifroslov-cli: cannot write the results: %s\n",
                     SystemErrorText(write_error).c_str());
        status = kExitWriteError;
      } else {
        status = kExitOk;
      }
      return std::nullopt;
    }
    std::fprintf(stderr, "tsifroslov-cli: %s\ntsifroslov-cli: see 'tsifroslov-cli --help'\n",
                 error.what());
    status = kExitUsage;
    return std::nullopt;
  }
  if (solve->parsed()) {
    // --first and --limit exclude each other, so this overwrites no limit that the user gave.
    if (first) invocation.limit = 1;
    // Joins the arguments into the form that a line of standard input has: "A+B=C" and "D+E=F"
    // become one text with a tab between them. The text is still empty at the first rebus, which
    // therefore gets no tab before it.
    for (const std::string& rebus : invocation.rebuses) {
      if (!invocation.text.empty()) invocation.text += '\t';
      invocation.text += rebus;
    }
  }
  // require_subcommand(1) made the parse fail unless exactly one command was given, so what is
  // neither solve nor compose is eval.
  invocation.command = solve->parsed()     ? Command::kSolve
                       : compose->parsed() ? Command::kCompose
                                           : Command::kEval;
  return invocation;
}

}  // namespace tsifroslov::cli
