// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/console_options.h"

#include <cstdio>
#include <string_view>

namespace tsifroslov {

// Walks the arguments from left to right and answers the first help or version request with status
// 0, so "--version --help" prints only the version. An argument it does not know is passed over
// without complaint, and if none matches, the empty result lets the start go on.
std::optional<int> AnswerConsoleOptions(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(
          "usage: tsifroslov [Qt options]\n"
          "Цифрослов: solves number rebuses and composes them from a word, in a window.\n"
          "The same engine runs on the console as tsifroslov-cli.\n"
          "\n"
          "  -h, --help     show this help and exit\n"
          "  --version      show the version and exit\n"
          "\n"
          "Qt's own options are accepted, among them -platform NAME, -style NAME,\n"
          "-display DISPLAY (X11) and -reverse.\n",
          stdout);
      return 0;
    }
    if (argument == "--version") {
      // The version macro must be a string literal, since it is joined to its neighbours at
      // compile time.
      std::fputs("tsifroslov " TSIFROSLOV_VERSION "\n", stdout);
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace tsifroslov
