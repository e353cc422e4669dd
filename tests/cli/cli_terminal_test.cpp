// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line program under a pseudo-terminal, read back as a screen: the progress bar
// never shares a row with a result, follows a resize, and Ctrl-C leaves whole lines, no bar,
// the summary and status 130.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
// GCC 12 with the sanitizers takes a std::function inside <regex> for uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "terminal_screen.h"

namespace tsifroslov::cli_test {
namespace {

// A whole line of `compose АБВГДЕЖЗИК`: the word's letters in order with one "=" among the signs.
bool IsComposedLine(const std::string& line) {
  std::string letters;
  int equals = 0;
  for (const char character : line) {
    if (character == '=') ++equals;
    if (std::string_view("+-*/^=").find(character) == std::string_view::npos) letters += character;
  }
  return equals == 1 && letters == "АБВГДЕЖЗИК";
}

// The program on the slave side of a pseudo-terminal (its standard error always, its standard
// output too unless `output_path` is given), with every byte it writes fed to a screen.
class TerminalRun {
 public:
  TerminalRun(std::vector<std::string> arguments, int columns, const std::string& term,
              const std::string& output_path = {})
      : screen_(columns) {
    termios settings{};
    cfmakeraw(&settings);
    // A terminal's own line discipline, but without echo: the echo of the Ctrl-C that the test
    // types would land between the program's writes at a moment the test cannot know.
    settings.c_iflag = ICRNL;
    settings.c_oflag = OPOST | ONLCR;
    settings.c_lflag = ISIG | ICANON;
    settings.c_cflag = CS8 | CREAD;
    settings.c_cc[VINTR] = 3;
    settings.c_cc[VMIN] = 1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    pid_ = forkpty(&master_, nullptr, &settings, &size);
    if (pid_ == 0) {
      if (!output_path.empty()) {
        const int file = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, STDOUT_FILENO);
        close(file);
      }
      std::vector<char*> argv = {const_cast<char*>(CliPath())};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      const std::string term_entry = "TERM=" + term;
      char* envp[] = {const_cast<char*>("LC_ALL=C.UTF-8"), const_cast<char*>(term_entry.c_str()),
                      nullptr};
      execve(argv[0], argv.data(), envp);
      _exit(127);
    }
  }

  ~TerminalRun() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  const std::string& raw() const { return raw_; }
  TerminalScreen& screen() { return screen_; }

  // Reads until `done` holds; false when the program ended or a minute passed first.
  bool ReadUntil(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up || ReadSome(100) == kClosed) return false;
    }
    return true;
  }

  // Reads what has been written so far, until nothing more arrives for a while.
  void Drain() {
    while (ReadSome(200) == kRead) {
    }
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Resizes the terminal while the program is stopped, so that what it drew at the old width is
  // all on the screen before the screen changes.
  void Resize(int columns) {
    kill(pid_, SIGSTOP);
    Drain();
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
    screen_.Resize(columns);
    kill(pid_, SIGCONT);
  }

  // Reads to the end and returns the exit status (-1 when a signal ended the program).
  int Finish() {
    while (ReadSome(60'000) == kRead) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // How many times the bar was drawn: each drawing starts a row with "\r[".
  std::size_t BarDrawings() const {
    std::size_t count = 0;
    for (std::size_t at = raw_.find("\r["); at != std::string::npos;
         at = raw_.find("\r[", at + 1)) {
      ++count;
    }
    return count;
  }

 private:
  enum ReadResult { kRead, kNothingYet, kClosed };

  ReadResult ReadSome(int milliseconds) {
    pollfd watched{master_, POLLIN, 0};
    const int ready = poll(&watched, 1, milliseconds);
    if (ready == 0) return kNothingYet;
    if (ready < 0) return kClosed;
    char buffer[1 << 16];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return kClosed;
    raw_.append(buffer, static_cast<std::size_t>(got));
    screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    return kRead;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string raw_;
  TerminalScreen screen_;
};

// The two summary rows of a stopped compose; gives the count of lines it names.
long StoppedSummaryCount(const std::vector<std::string>& rows) {
  EXPECT_GE(rows.size(), 2u);
  if (rows.size() < 2) return -1;
  const std::regex stopped("tsifroslov-cli: Остановлено на [0-9.]+%, найдено ([0-9]+) строк");
  std::smatch match;
  EXPECT_TRUE(std::regex_match(rows[rows.size() - 2], match, stopped)) << rows[rows.size() - 2];
  EXPECT_TRUE(
      std::regex_match(rows.back(), std::regex("tsifroslov-cli: Время: 0:00:[0-9]{2}\\.[0-9]{3}")))
      << rows.back();
  return match.empty() ? -1 : std::stol(match[1]);
}

class SharedTerminalTest : public testing::TestWithParam<const char*> {};

// Results and bar on one terminal, with TERM=xterm (erasing with "ESC [ K") and TERM=dumb
// (no escape sequences, the bar overwritten with spaces).
TEST_P(SharedTerminalTest, BarNeverSharesARowAndCtrlCEndsCleanly) {
  const std::string term = GetParam();
  TerminalRun run({"compose", "АБВГДЕЖЗИК"}, 80, term);
  ASSERT_TRUE(run.ReadUntil([&] { return run.BarDrawings() >= 3; })) << run.raw().substr(0, 500);
  run.Type("\x03");
  EXPECT_EQ(run.Finish(), 130);

  if (term == "dumb") {
    EXPECT_EQ(run.raw().find('\x1b'), std::string::npos);
  }
  const std::vector<std::string> rows = run.screen().Rows();
  const long count = StoppedSummaryCount(rows);
  ASSERT_GE(rows.size(), 2u);
  for (std::size_t i = 0; i + 2 < rows.size(); ++i) {
    ASSERT_TRUE(IsComposedLine(rows[i])) << "row " << i << ": " << testing::PrintToString(rows[i]);
  }
  EXPECT_EQ(count, static_cast<long>(rows.size() - 2));
}

INSTANTIATE_TEST_SUITE_P(Terms, SharedTerminalTest, testing::Values("xterm", "dumb"));

// Results to a file, the bar alone on the terminal: narrowed from 100 to 30 columns it is
// redrawn within the new width with no trail, and Ctrl-C leaves a file of whole lines.
TEST(TerminalResizeTest, BarFollowsTheWidth) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tsifroslov-resize-" + std::to_string(getpid()));
  TerminalRun run({"compose", "АБВГДЕЖЗИК"}, 100, "xterm", file.string());
  ASSERT_TRUE(run.ReadUntil([&] { return run.BarDrawings() >= 2; }));
  const std::string wide = run.screen().CursorRow();
  EXPECT_EQ(wide.rfind('[', 0), 0u) << wide;
  EXPECT_GT(wide.size(), 40u) << wide;

  run.Resize(30);
  const std::size_t drawn = run.BarDrawings();
  ASSERT_TRUE(run.ReadUntil([&] { return run.BarDrawings() >= drawn + 2; }));
  const std::string narrow = run.screen().CursorRow();
  EXPECT_EQ(narrow.rfind('[', 0), 0u) << narrow;
  EXPECT_LT(narrow.size(), 30u) << narrow;
  EXPECT_EQ(run.screen().Rows().size(), 1u) << "a trail of the bar is left";

  // Wide again, so that the summary fits one row.
  run.Resize(100);
  run.Type("\x03");
  EXPECT_EQ(run.Finish(), 130);
  const std::vector<std::string> rows = run.screen().Rows();
  ASSERT_EQ(rows.size(), 2u) << rows.front();
  const long count = StoppedSummaryCount(rows);

  std::ifstream results(file);
  std::stringstream content;
  content << results.rdbuf();
  const std::string text = content.str();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::vector<std::string> lines = Lines(text);
  for (const std::string& line : lines) ASSERT_TRUE(IsComposedLine(line)) << line;
  EXPECT_EQ(count, static_cast<long>(lines.size()));
  std::filesystem::remove(file);
}

TEST(TerminalSummaryTest, FinishedRunShowsResultCountAndTime) {
  TerminalRun run({"solve", "SEND+MORE=MONEY"}, 80, "xterm");
  EXPECT_EQ(run.Finish(), 0);
  const std::vector<std::string> rows = run.screen().Rows();
  ASSERT_EQ(rows.size(), 3u) << run.raw();
  EXPECT_EQ(rows[0], "9567+1085=10652");
  EXPECT_EQ(rows[1], "tsifroslov-cli: Найдено 1 решений");
  EXPECT_TRUE(std::regex_match(rows[2], std::regex("tsifroslov-cli: Время: 0:00:00\\.[0-9]{3}")))
      << rows[2];
}

// compose --solve: the bar counts the lines and the time left, and Ctrl-C leaves a file of
// whole lines and a summary of how far the run got.
TEST(TerminalComposeSolveTest, BarCountsLinesAndTimeLeft) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tsifroslov-solved-" + std::to_string(getpid()));
  TerminalRun run({"compose", "--solve", "--jobs", "2", "ПРИЗЫВ"}, 100, "xterm", file.string());
  const std::regex bar(
      "\\[[#.]+\\] +[0-9.]+% строки [0-9]+/6480, осталось [0-9]+:[0-9]{2}:[0-9]{2}");
  ASSERT_TRUE(run.ReadUntil([&] {
    return run.BarDrawings() >= 3 && std::regex_match(run.screen().CursorRow(), bar);
  })) << run.screen().CursorRow();
  run.Type("\x03");
  EXPECT_EQ(run.Finish(), 130);
  const std::vector<std::string> rows = run.screen().Rows();
  ASSERT_EQ(rows.size(), 2u) << rows.front();
  std::smatch match;
  ASSERT_TRUE(std::regex_match(
      rows[0], match,
      std::regex("tsifroslov-cli: Остановлено: проверено строк ([0-9]+) из 6480, отобрано \\1")))
      << rows[0];

  std::ifstream results(file);
  std::stringstream content;
  content << results.rdbuf();
  const std::string text = content.str();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::vector<std::string> lines = Lines(text);
  EXPECT_EQ(std::to_string(lines.size()), match[1].str());
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_match(line, std::regex("[^\t]+\t[0-9]+"))) << line;
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tsifroslov::cli_test
