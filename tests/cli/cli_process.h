// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace tsifroslov::cli_test {

// How one run of the command-line program is set up.
struct ProcessSetup {
  std::vector<std::string> arguments;
  std::string input;
  // Extra environment entries "NAME=value" (LC_ALL=C.UTF-8 comes first unless overridden).
  std::vector<std::string> environment;
  // Standard output and standard error go to these files instead of pipes when not empty; a
  // regular file is read back into the result.
  std::string output_path;
  std::string error_path;
  // The program starts with standard input or output closed (`<&-`, `>&-`).
  bool no_input = false;
  bool no_output = false;
  bool ignore_sigpipe = false;
  // Sent to the program once its first output arrived (so its run has begun), when not 0; with
  // standard output in a file, once that file is not empty.
  int signal_after_output = 0;
  // Close the read end of the standard-output pipe right away (a reader that went away).
  bool close_output = false;
};

struct ProcessResult {
  // The exit status, or 128 + the signal that ended the process.
  int status = -1;
  bool signalled = false;
  std::string out;
  std::string err;
};

// The path of the program under test.
const char* CliPath();

ProcessResult RunCli(const ProcessSetup& setup);

// Shorthand: the arguments, and standard input.
ProcessResult RunCli(std::vector<std::string> arguments, std::string input = {});

// The lines of `text`, each without its newline.
std::vector<std::string> Lines(const std::string& text);

}  // namespace tsifroslov::cli_test
