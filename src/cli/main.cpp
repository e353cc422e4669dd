// tsifroslov-cli: the rebus engine on the command line, for scripting and for people without a
// desktop.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/usage.h"

namespace {

using namespace tsifroslov::cli;

int UsageError(const char* problem) {
  std::fprintf(stderr, "tsifroslov-cli: %s\n\n%s", problem, UsageText().c_str());
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) return UsageError("a command is missing");
  const std::string command = arguments.front();
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(HelpText().c_str(), stdout);
    return kExitOk;
  }
  if (command == "--version") {
    std::printf("tsifroslov-cli %s\n", TSIFROSLOV_VERSION);
    return kExitOk;
  }

  // Options come before the one text; "--" ends them, so a text may begin with "-".
  bool allow_leading_zeros = false;
  bool double_equality = false;
  std::vector<std::string> texts;
  bool options_ended = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (!options_ended && argument == "--help") {
      std::fputs(HelpText().c_str(), stdout);
      return kExitOk;
    } else if (!options_ended && command == "solve" && argument == "--allow-leading-zeros") {
      allow_leading_zeros = true;
    } else if (!options_ended && command == "solve" && argument == "--double-equality") {
      double_equality = true;
    } else if (!options_ended && argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
      return UsageError(("unknown option " + argument).c_str());
    } else {
      texts.push_back(argument);
    }
  }
  if (command != "solve" && command != "compose" && command != "eval") {
    return UsageError(("unknown command " + command).c_str());
  }
  if (texts.size() != 1) return UsageError("exactly one text is expected after the command");

  if (command == "solve") return RunSolve(texts.front(), allow_leading_zeros, double_equality);
  if (command == "compose") return RunCompose(texts.front());
  return RunEval(texts.front());
}
