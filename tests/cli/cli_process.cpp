// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tsifroslov::cli_test {

// Runs the command-line program as a child process and returns what it wrote and how it ended.
// RunCli joins the child to three pipes, or to files for its output, then writes the input, reads
// both outputs until they close and only then collects the exit status. Along the way it can send
// a signal once output has appeared. Lines splits the collected text for the tests that compare it
// line by line.
const char* CliPath() { return TSIFROSLOV_CLI_PATH; }

ProcessResult RunCli(std::vector<std::string> arguments, std::string input) {
  ProcessSetup setup;
  setup.arguments = std::move(arguments);
  setup.input = std::move(input);
  return RunCli(setup);
}

ProcessResult RunCli(const ProcessSetup& setup) {
  // In each pair, [0] is the reading end and [1] the writing end.
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
  std::vector<std::string> environment = setup.environment;
  for (const char* fallback : {"LC_ALL=C.UTF-8", "TERM=xterm"}) {
    // The name keeps its \"=\", as in \"LC_ALL=\", so a longer name with the same beginning does
    // not count as given.
    const std::string name(fallback, std::strchr(fallback, '=') + 1);
    const bool given =
        std::any_of(environment.begin(), environment.end(),
                    [&](const std::string& entry) { return entry.starts_with(name); });
    if (!given) environment.emplace_back(fallback);
  }

  // Emptied before the program starts, so that only its own output is waited for.
  for (const std::string* path : {&setup.output_path, &setup.error_path}) {
    // Missing paths and devices are passed over, as they cannot be emptied.
    if (!path->empty() && std::filesystem::is_regular_file(*path))
      std::filesystem::resize_file(*path, 0);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    if (setup.output_path.empty()) {
      dup2(out[1], STDOUT_FILENO);
    } else {
      const int file = open(setup.output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(file, STDOUT_FILENO);
    }
    if (setup.error_path.empty()) {
      dup2(err[1], STDERR_FILENO);
    } else {
      const int file = open(setup.error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(file, STDERR_FILENO);
    }
    // The child's standard streams are copies by now. If it kept in[1], its own input would never
    // reach the end.
    for (int descriptor : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(descriptor);
    if (setup.no_input) close(STDIN_FILENO);
    if (setup.no_output) close(STDOUT_FILENO);
    // An ignored signal stays ignored across execve, so the default is set explicitly too.
    signal(SIGPIPE, setup.ignore_sigpipe ? SIG_IGN : SIG_DFL);
    std::vector<char*> argv = {const_cast<char*>(CliPath())};
    for (const std::string& argument : setup.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(environment.size());
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    // Keep what the system needs to find things (PATH) and nothing of the caller's locale.
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "PATH=", 5) == 0) envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
  }
  close(in[0]);
  // While the parent held a writing end, reading would never meet the end of the output.
  close(out[1]);
  close(err[1]);
  if (setup.close_output) close(out[0]);
  // Standard input is written in one go; the tests' inputs fit a pipe's buffer. A program that
  // does not read it may have ended already: the write then fails with EPIPE, which must not
  // end the test with SIGPIPE.
  if (!setup.input.empty()) {
    const auto previous = signal(SIGPIPE, SIG_IGN);
    [[maybe_unused]] const ssize_t written = write(in[1], setup.input.data(), setup.input.size());
    signal(SIGPIPE, previous);
  }
  // This gives the program the end of its input.
  close(in[1]);

  ProcessResult result;
  bool signalled_it = false;
  if (setup.signal_after_output != 0 && !setup.output_path.empty()) {
    int wait_status = 0;
    while (waitpid(pid, &wait_status, WNOHANG) == 0) {
      std::error_code error;
      // On failure file_size returns the largest value, so the error has to be checked as well.
      if (std::filesystem::file_size(setup.output_path, error) > 0 && !error) {
        kill(pid, setup.signal_after_output);
        break;
      }
      usleep(1000);
    }
    signalled_it = true;
  }
  // Both pipes are watched together, so a program that fills one while the other is quiet cannot
  // block. A stream sent to a file just ends here without data.
  std::vector<pollfd> open_ends;
  if (!setup.close_output) open_ends.push_back({out[0], POLLIN, 0});
  open_ends.push_back({err[0], POLLIN, 0});
  while (!open_ends.empty()) {
    if (poll(open_ends.data(), open_ends.size(), -1) < 0) continue;
    // Going backwards keeps the indexes still to come valid when an entry is erased.
    for (std::size_t i = open_ends.size(); i-- > 0;) {
      if (open_ends[i].revents == 0) continue;
      char buffer[1 << 16];
      const ssize_t got = read(open_ends[i].fd, buffer, sizeof buffer);
      // Zero is the end of the stream and a negative value an error; both finish this pipe.
      if (got <= 0) {
        close(open_ends[i].fd);
        open_ends.erase(open_ends.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      (open_ends[i].fd == err[0] ? result.err : result.out)
          .append(buffer, static_cast<std::size_t>(got));
      // The first bytes on either pipe trigger the signal, once.
      if (setup.signal_after_output != 0 && !signalled_it) {
        kill(pid, setup.signal_after_output);
        signalled_it = true;
      }
    }
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  result.signalled = WIFSIGNALED(wait_status);
  // A program ended by SIGINT, signal 2, gives 130, as in a shell.
  result.status = result.signalled ? 128 + WTERMSIG(wait_status) : WEXITSTATUS(wait_status);
  // Output sent to regular files is read back now that the program has ended; devices are skipped.
  for (const auto& [path, text] :
       {std::pair{&setup.output_path, &result.out}, std::pair{&setup.error_path, &result.err}}) {
    if (path->empty() || !std::filesystem::is_regular_file(*path)) continue;
    const int file = open(path->c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[1 << 16];
    for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;) {
      text->append(buffer, static_cast<std::size_t>(got));
    }
    close(file);
  }
  return result;
}

// \"a\\n\\nb\" gives \"a\", \"\" and \"b\". A final newline adds no empty line, and empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace tsifroslov::cli_test
