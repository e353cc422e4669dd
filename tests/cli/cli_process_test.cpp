// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line program as a process: exit statuses, write errors, a reader that goes away,
// signals, batches, JSON Lines, notes and the locale's character set.

#include <gtest/gtest.h>
#include <unistd.h>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_process.h"
#include "rebus/utf8.h"

namespace tsifroslov::cli_test {
namespace {

// Ordered, so that the order of the letters in a solution can be checked.
using json = nlohmann::ordered_json;

// A whole line of `compose АБВГДЕЖЗИК`: the word's letters in order with one "=" among the signs.
bool IsComposedLine(const std::string& line) {
  // The loop goes byte by byte over UTF-8. Both bytes of a Cyrillic letter lie above ASCII, so
  // neither can match a sign, and the bytes gathered join up again into the word. "А=Б+ВГДЕЖЗИК"
  // passes, while a line cut short lacks its last bytes and fails.
  std::string letters;
  int equals = 0;
  for (const char character : line) {
    if (character == '=') ++equals;
    if (std::string_view("+-*/^=").find(character) == std::string_view::npos) letters += character;
  }
  return equals == 1 && letters == "АБВГДЕЖЗИК";
}

// One run and the status it must end with. The name becomes the end of the test's name, so it has
// to be unique within the suite and hold no spaces or hyphens.
struct StatusCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  int status;
};

class ExitStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTest, EndsWithItsStatus) {
  const ProcessResult result = RunCli(GetParam().arguments, GetParam().input);
  // The status alone cannot tell an exit from a death by signal, because RunCli gives 128 plus the
  // signal's number for the latter (see ClosedPipeTest). Hence the separate check of signalled.
  EXPECT_EQ(result.status, GetParam().status) << result.err;
  EXPECT_FALSE(result.signalled);
}

// BatchTakesTheHighest mixes lines which, run alone, end with 0, 3, 4 and 0. The good line at the
// end shows that the batch keeps the worst status and not the last one. BatchWithARefusal does the
// same for a refusal between two solved lines.
INSTANTIATE_TEST_SUITE_P(
    EveryStatus, ExitStatusTest,
    testing::Values(StatusCase{"Solved", {"solve", "SEND+MORE=MONEY"}, "", 0},
                    StatusCase{"NoSolutionIsDone", {"solve", "a=a+1"}, "", 0},
                    StatusCase{"Refused", {"solve", "2+2=4"}, "", 1},
                    StatusCase{"ComposeRefused", {"compose", "А=Б=В"}, "", 1},
                    StatusCase{"UnknownOption", {"solve", "--fast", "a=a"}, "", 2},
                    StatusCase{"UnknownShortOption", {"solve", "-x", "a=a"}, "", 2},
                    StatusCase{"NoCommand", {}, "", 2}, StatusCase{"NoText", {"compose"}, "", 2},
                    StatusCase{"TwoTexts", {"eval", "1", "2"}, "", 2},
                    StatusCase{"JsonWithCount", {"solve", "--json", "--count", "a=b"}, "", 2},
                    StatusCase{"CalculateFailed", {"eval", "10^308+10^308"}, "", 3},
                    StatusCase{"ErrorCode", {"eval", "1+"}, "", 4},
                    StatusCase{
                        "BatchTakesTheHighest", {"eval", "-"}, "1\n10^308+10^308\n1+\n2\n", 4},
                    StatusCase{"BatchWithARefusal", {"solve", "-"}, "a=b\nab\na=b\n", 1},
                    StatusCase{"Help", {"solve", "-h"}, "", 0},
                    StatusCase{"Version", {"-V"}, "", 0}),
    [](const testing::TestParamInfo<StatusCase>& test) { return test.param.name; });

TEST(UsageTest, NamesTheWrongArgumentWithThePrefix) {
  const ProcessResult result = RunCli({"eval", "1", "2"});
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("tsifroslov-cli: "), std::string::npos);
  EXPECT_NE(result.err.find(": 2"), std::string::npos) << result.err;
  // A text after "--" may begin with "-"; "-h" before it asks for help and is not a rebus.
  EXPECT_EQ(RunCli({"eval", "--", "-1+3"}).out, "2 ERR_NONE\n");
  EXPECT_NE(RunCli({"solve", "-h"}).out.find("Usage: tsifroslov-cli solve"), std::string::npos);
  // rfind with position 0 can match nowhere but at the start, so this asks whether the output
  // begins with the program's name. The version after it is left open. Later tests use the same
  // form for lines whose ends vary.
  EXPECT_EQ(RunCli({"--version"}).out.rfind("tsifroslov-cli ", 0), 0u);
}

TEST(HelpTest, DocumentsStatusesAndFolding) {
  const std::string help = RunCli({"--help"}).out;
  // The one-digit statuses carry a trailing space and the search adds two leading ones. Without
  // the trailing space "  1" would also be found in "  130", and a missing entry for status 1
  // would pass unnoticed.
  for (const char* status : {"0 ", "1 ", "2 ", "3 ", "4 ", "5 ", "130", "143", "141"}) {
    EXPECT_NE(help.find(std::string("  ") + status), std::string::npos) << status;
  }
  EXPECT_NE(RunCli({"solve", "--help"}).out.find("\"кока+КОЛА=вода\" has nine letters"),
            std::string::npos);
}

struct WriteErrorCase {
  const char* name;
  std::vector<std::string> arguments;
};

class FullDiskTest : public testing::TestWithParam<WriteErrorCase> {};

// Linux's /dev/full accepts being opened and fails writes with ENOSPC. The input matters to the
// Batch case, which reads it through "-". Its refused line "ab" would make the status 1, so 5 also
// shows that the write error outranks the results of the lines.
TEST_P(FullDiskTest, SaysSoAndReportsNothingDone) {
  ProcessSetup setup;
  setup.arguments = GetParam().arguments;
  setup.output_path = "/dev/full";
  setup.input = "SEND+MORE=MONEY\nab\na=b\n";
  const ProcessResult result = RunCli(setup);
  EXPECT_EQ(result.status, 5);
  // The comparison is exact, so a summary claiming solutions after the failed write would break
  // it. The English wording relies on the fallback locale C.UTF-8.
  EXPECT_EQ(result.err, "tsifroslov-cli: cannot write the results: No space left on device\n");
}

// The C library's message comes in the language of LC_MESSAGES (or LANGUAGE, outside the C
// locale) and in the character set of LC_CTYPE, whichever variables name them. "LC_ALL=" keeps
// the fallback LC_ALL=C.UTF-8 away.
TEST(SystemMessageTest, FollowsTheLocaleLanguageAndCharacterSet) {
  struct Case {
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    std::string message;
  };
  // These are the C library's own translations of ENOSPC, so the machine needs its Russian and
  // German message catalogues and the locales named below. A change of wording in the library
  // would fail this test without a change in the program.
  const std::string russian = "На устройстве не осталось свободного места";
  const std::string german = "Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
  const std::string english = "No space left on device";
  // The rows follow the order of precedence: a non-empty LC_ALL wins, then the variable of the one
  // category, then LANG. LANGUAGE picks the translation, except where the locale for messages is
  // plain C, which is why the same LANGUAGE=de gives German in one row and English in another.
  for (const Case& test : std::vector<Case>{
           {{"LC_ALL=ru_RU.UTF-8"}, {"solve", "a=a"}, russian},
           {{"LC_ALL=ru_RU.UTF-8"}, {"--help"}, russian},
           {{"LC_ALL=", "LANG=ru_RU.UTF-8"}, {"eval", "1"}, russian},
           {{"LC_ALL=", "LANG=C.UTF-8", "LC_MESSAGES=ru_RU.UTF-8"}, {"solve", "a=a"}, russian},
           // Russian in the C locale's ASCII.
           {{"LC_ALL=", "LC_MESSAGES=ru_RU.UTF-8"},
            {"solve", "a=a"},
            "Na ustrojstve ne ostalos` svobodnogo mesta"},
           {{"LC_ALL=", "LANG=C.UTF-8", "LANGUAGE=de"}, {"compose", "АБВ"}, german},
           {{"LC_ALL=", "LANG=C", "LANGUAGE=de"}, {"solve", "a=a"}, english},
           {{"LC_ALL=", "LANG=de_DE.UTF-8", "LC_MESSAGES=C"}, {"solve", "a=a"}, english},
       }) {
    ProcessSetup setup;
    setup.environment = test.environment;
    setup.arguments = test.arguments;
    setup.output_path = "/dev/full";
    const ProcessResult result = RunCli(setup);
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.err, "tsifroslov-cli: cannot write the results: " + test.message + "\n")
        << testing::PrintToString(test.environment);
  }
}

// A closed descriptor fails with EBADF. The two directions have different statuses: results that
// cannot be written end with 5, input that cannot be read ends with 1.
TEST(ClosedDescriptorTest, SaysWhichOne) {
  ProcessSetup setup;
  setup.arguments = {"compose", "АБВ"};
  setup.no_output = true;
  ProcessResult result = RunCli(setup);
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.err, "tsifroslov-cli: cannot write the results: Bad file descriptor\n");

  setup.arguments = {"solve", "-"};
  // The setup is used a second time, so standard output has to be given back first. Otherwise the
  // run would have both descriptors missing and could not show which failure is reported.
  setup.no_output = false;
  setup.no_input = true;
  result = RunCli(setup);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "tsifroslov-cli: cannot read standard input: Bad file descriptor\n");
}

// The cases cover short output, output far larger than a buffer, batches, JSON, counts and help,
// since a write may fail during the run or not until the last flush. Eval would end with 4 for its
// syntax error if its result could be written, so here too 5 has to win.
INSTANTIATE_TEST_SUITE_P(EveryCommand, FullDiskTest,
                         testing::Values(WriteErrorCase{"Solve", {"solve", "SEND+MORE=MONEY"}},
                                         WriteErrorCase{"Batch", {"solve", "-"}},
                                         WriteErrorCase{"LongCompose", {"compose", "АБВГДЕЖЗИК"}},
                                         WriteErrorCase{"Json", {"solve", "--json", "a+b=c"}},
                                         WriteErrorCase{"Count", {"compose", "--count", "АБВ"}},
                                         WriteErrorCase{"Eval", {"eval", "1+"}},
                                         WriteErrorCase{"Help", {"--help"}}),
                         [](const testing::TestParamInfo<WriteErrorCase>& test) {
                           return test.param.name;
                         });

// `| head -1`: the reader is gone before the first line. With SIGPIPE at its default the signal
// ends the process; with SIGPIPE ignored the failed write does, as quietly and with the same
// status, instead of walking all 15 million lines and reporting them.
TEST(ClosedPipeTest, EndsQuietly) {
  for (const bool ignore_sigpipe : {false, true}) {
    ProcessSetup setup;
    // A ten-letter word has nine gaps. One of them takes "=" and the other eight take one of five
    // signs or nothing, so there are 9 * 6^8 = 15,116,544 lines. That is long enough for the run
    // to be still busy when its reader or a signal stops it.
    setup.arguments = {"compose", "АБВГДЕЖЗИК"};
    setup.close_output = true;
    setup.ignore_sigpipe = ignore_sigpipe;
    const ProcessResult result = RunCli(setup);
    EXPECT_EQ(result.status, 128 + SIGPIPE) << ignore_sigpipe;
    // Both rounds give status 141, and this line tells them apart: the default action kills the
    // process, whereas with the signal ignored the program has to choose 141 itself and exit.
    EXPECT_EQ(result.signalled, !ignore_sigpipe);
    EXPECT_EQ(result.err, "") << ignore_sigpipe;
  }
}

// A compose of 15 million lines, stopped by SIGINT or SIGTERM: the output ends with a whole
// line, the summary says how many lines were found, and they are the lines written. Into pipes
// as into files, which never make the program wait (its stop is then set up by the run alone).
TEST(StopSignalTest, WritesWholeLinesAndTheSummary) {
  // The process id in the name keeps test processes that run at the same time from writing into
  // each other's files.
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("tsifroslov-stop-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  for (const bool into_files : {false, true}) {
    for (const int signal_number : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(into_files ? "files, " : "pipes, ") + strsignal(signal_number));
      ProcessSetup setup;
      setup.arguments = {"compose", "АБВГДЕЖЗИК"};
      setup.signal_after_output = signal_number;
      if (into_files) {
        setup.output_path = directory / "out";
        setup.error_path = directory / "err";
      }
      const ProcessResult result = RunCli(setup);
      EXPECT_EQ(result.status, 128 + signal_number);
      EXPECT_FALSE(result.signalled);
      // This has to stop the test, since back() on an empty string is undefined. It also rules out
      // a run that was stopped before it wrote a line, for which the checks below would prove
      // nothing.
      ASSERT_FALSE(result.out.empty());
      EXPECT_EQ(result.out.back(), '\n');
      const std::vector<std::string> lines = Lines(result.out);
      for (const std::string& line : lines) ASSERT_TRUE(IsComposedLine(line)) << line;
      const std::vector<std::string> summary = Lines(result.err);
      ASSERT_EQ(summary.size(), 2u) << result.err;
      EXPECT_EQ(summary[0].rfind("tsifroslov-cli: Остановлено на ", 0), 0u) << summary[0];
      // The words on both sides pin the whole number. With 12 lines written, a summary naming 1200
      // does not contain ", найдено 12 строк", though a search for the digits alone would be
      // satisfied.
      EXPECT_NE(summary[0].find(", найдено " + std::to_string(lines.size()) + " строк"),
                std::string::npos)
          << summary[0];
      EXPECT_EQ(summary[1].rfind("tsifroslov-cli: Время: 0:00:", 0), 0u) << summary[1];
    }
  }
  std::filesystem::remove_all(directory);
}

// The percentage of a stopped run is written with the decimal separator of LC_NUMERIC.
TEST(StopSignalTest, WritesThePercentageInTheLocaleNumbers) {
  struct Case {
    std::vector<std::string> environment;
    char separator;
  };
  // The last row sets LC_ALL together with a German LC_NUMERIC and expects a point, because LC_ALL
  // overrides the single categories. The rows before it empty LC_ALL, so that LC_NUMERIC or LANG
  // can decide.
  for (const Case& test : std::vector<Case>{
           {{"LC_ALL=", "LANG=C.UTF-8", "LC_NUMERIC=de_DE.UTF-8"}, ','},
           {{"LC_ALL=", "LANG=ru_RU.UTF-8"}, ','},
           {{"LC_ALL=", "LANG=de_DE.UTF-8", "LC_NUMERIC=C.UTF-8"}, '.'},
           {{"LC_ALL=C.UTF-8", "LC_NUMERIC=de_DE.UTF-8"}, '.'},
       }) {
    ProcessSetup setup;
    setup.environment = test.environment;
    setup.arguments = {"compose", "АБВГДЕЖЗИК"};
    setup.signal_after_output = SIGINT;
    const ProcessResult result = RunCli(setup);
    EXPECT_EQ(result.status, 130);
    const std::string head = "tsifroslov-cli: Остановлено на ";
    const std::vector<std::string> summary = Lines(result.err);
    ASSERT_FALSE(summary.empty()) << testing::PrintToString(test.environment);
    ASSERT_EQ(summary[0].rfind(head, 0), 0u) << summary[0];
    // Takes what stands between the head and the percent sign. For "12,3%" that is "12,3": mark is
    // 2, the separator is at index 2, and the size 4 equals mark + 2, which means exactly one
    // digit after the separator.
    const std::string percent = summary[0].substr(head.size(), summary[0].find('%') - head.size());
    const std::size_t mark = percent.find_first_not_of("0123456789");
    ASSERT_NE(mark, std::string::npos) << summary[0];
    EXPECT_EQ(percent[mark], test.separator) << testing::PrintToString(test.environment);
    EXPECT_EQ(percent.size(), mark + 2) << summary[0];
  }
}

TEST(StopSignalTest, EndsTheJsonObject) {
  ProcessSetup setup;
  setup.arguments = {"compose", "--json", "АБВГДЕЖЗИК"};
  setup.signal_after_output = SIGINT;
  const ProcessResult result = RunCli(setup);
  EXPECT_EQ(result.status, 130);
  ASSERT_EQ(Lines(result.out).size(), 1u);
  // parse throws on text that breaks off, so getting past this line shows that the stopped run
  // still closed its array and its object. The count is then held against the lines really
  // present.
  const json item = json::parse(result.out);
  EXPECT_EQ(item["outcome"], "stopped");
  EXPECT_GT(item["count"].get<std::size_t>(), 0u);
  EXPECT_EQ(item["count"].get<std::size_t>(), item["lines"].size());
}

TEST(BatchTest, NamesItemsAndGoesOnAfterRefusals) {
  // The input mixes CRLF and LF, holds an empty line and ends without a newline. The carriage
  // returns must not reach the headings, the empty line still takes number 3, and the unfinished
  // last line is still solved as number 5.
  const ProcessResult result =
      RunCli({"solve", "-"}, "SEND + MORE = MONEY\r\nab\r\n\r\na=b=c\nSEND+MORE=MONEY");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "#1\tSEND + MORE = MONEY\n9567+1085=10652\n#2\tab\n#3\t\n#4\ta=b=c\n"
            "#5\tSEND+MORE=MONEY\n9567+1085=10652\n");
  const std::vector<std::string> err = Lines(result.err);
  // Seven lines are two for each of the two solved rebuses (result and time) and one for each of
  // the three refused. The time is compared up to the seconds, since the milliseconds differ from
  // run to run.
  ASSERT_EQ(err.size(), 7u) << result.err;
  EXPECT_EQ(err[0], "tsifroslov-cli: line 1: Найдено 1 решений");
  EXPECT_EQ(err[1].rfind("tsifroslov-cli: line 1: Время: 0:00:00.", 0), 0u);
  EXPECT_EQ(err[2], "tsifroslov-cli: line 2: Вы неправильно ввели ребус!");
  EXPECT_EQ(err[3], "tsifroslov-cli: line 3: Вы неправильно ввели ребус!");
  EXPECT_EQ(err[4], "tsifroslov-cli: line 4: Вы неправильно ввели ребус!");
  EXPECT_EQ(err[5], "tsifroslov-cli: line 5: Найдено 1 решений");
}

TEST(BatchTest, OneLineIsNotNamedAndCountsAndQuietWork) {
  EXPECT_EQ(RunCli({"solve", "-"}, "SEND+MORE=MONEY\r\n").out, "9567+1085=10652\n");
  const ProcessResult counted = RunCli({"compose", "--count", "--quiet", "-"}, "АБВ\nАБВГ\n");
  // The count for the four-letter word is taken from the length of its full listing, so the two
  // modes are checked against each other rather than against a fixed number.
  EXPECT_EQ(counted.out, "#1\tАБВ\n12\n#2\tАБВГ\n" +
                             std::to_string(Lines(RunCli({"compose", "АБВГ"}).out).size()) + "\n");
  EXPECT_EQ(counted.err, "");
  const ProcessResult eval = RunCli({"eval", "-"}, "1+2\r\n1+\n");
  EXPECT_EQ(eval.out, "#1\t1+2\n3 ERR_NONE\n#2\t1+\n1 ERR_WRONG_SYNTAX\n");
}

// Every output line of --json is one object that the JSON library reads, and what it says
// agrees with itself: each solution's letters, put in place, give its line.
TEST(JsonTest, SolveLinesParseAndAgree) {
  const ProcessResult result = RunCli({"solve", "--json", "-"}, "a+b=c\r\nab\nSEND+MORE=MONEY\n");
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u);
  std::vector<json> items;
  items.reserve(lines.size());
  for (const std::string& line : lines) items.push_back(json::parse(line));

  EXPECT_EQ(items[0]["line"], 1);
  EXPECT_EQ(items[0]["text"], "a+b=c");
  EXPECT_EQ(items[0]["prepared"], "a+b=c");
  EXPECT_EQ(items[0]["outcome"], "finished");
  // Zero cannot occur in a+b=c, because it would make the two other letters equal. For c from 3 to
  // 9 the ordered pairs of different digits number 2, 2, 4, 4, 6, 6 and 8, which makes 32.
  EXPECT_EQ(items[0]["count"], 32);
  EXPECT_EQ(items[0]["solutions"].size(), 32u);
  EXPECT_TRUE(items[0]["elapsed_ms"].is_number_integer());
  EXPECT_EQ(items[1]["outcome"], "refused");
  EXPECT_EQ(items[1]["message"], "Вы неправильно ввели ребус!");
  EXPECT_EQ(items[1]["solutions"].size(), 0u);

  const json& money = items[2];
  EXPECT_EQ(money["prepared"], "send+more=money");
  ASSERT_EQ(money["solutions"].size(), 1u);
  const json& solution = money["solutions"][0];
  EXPECT_EQ(solution["line"], "9567+1085=10652");
  // Rebuilds the solved line from the letter map. The digits put in place of letters cannot match
  // a later letter, so the order of replacement does no harm. The names gathered on the way must
  // come out in order of first appearance: "send" gives s, e, n, d, "more" adds m, o, r, and
  // "money" adds y.
  std::string letters, filled = money["prepared"];
  for (const auto& [letter, digit] : solution["letters"].items()) {
    letters += letter;
    for (char& character : filled) {
      if (std::string(1, character) == letter)
        character = static_cast<char>('0' + digit.get<int>());
    }
  }
  EXPECT_EQ(letters, "sendmory");
  EXPECT_EQ(filled, solution["line"]);
}

TEST(JsonTest, ComposeAndEvalLinesParse) {
  // The space and the minus sign are dropped, leaving a word of three letters. Its two gaps give 2
  // places for "=" times 6 choices for the other gap, hence 12 lines.
  const json compose = json::parse(RunCli({"compose", "--json", "А Б-В"}).out);
  EXPECT_EQ(compose["prepared"], "АБВ");
  EXPECT_EQ(compose["count"], 12);
  EXPECT_EQ(compose["lines"].size(), 12u);
  EXPECT_EQ(compose["lines"][0], "А=Б+В");

  const std::vector<std::string> lines =
      Lines(RunCli({"eval", "--json", "-"}, "0,1+0,2\nHARCTAN(0-1)\n1+\n10^308+10^308\n").out);
  ASSERT_EQ(lines.size(), 4u);
  const json sum = json::parse(lines[0]);
  // The comparison is exact on purpose. 0.1 + 0.2 is 0.30000000000000004 as a double, so a value
  // printed with too few digits would be read back as another number.
  EXPECT_EQ(sum["value"].get<double>(), 0.1 + 0.2);
  EXPECT_EQ(sum["code"], "ERR_NONE");
  // JSON has no way to write infinity, so the value is null and a separate field carries it as
  // text. An infinite result is thus kept apart from the overflow in the fourth line, where 2 *
  // 10^308 exceeds the largest double and the item is marked as failed.
  const json infinite = json::parse(lines[1]);
  EXPECT_TRUE(infinite["value"].is_null());
  EXPECT_EQ(infinite["nonfinite"], "-inf");
  EXPECT_EQ(json::parse(lines[2])["code"], "ERR_WRONG_SYNTAX");
  const json failed = json::parse(lines[3]);
  EXPECT_EQ(failed["outcome"], "failed");
  EXPECT_EQ(failed["message"], "Floating point overflow");
}

TEST(NoteTest, SaysWhatIsTakenAsALetterAndSolvesAsWritten) {
  const ProcessResult sign = RunCli({"solve", "--quiet", "ab×c=d"});
  EXPECT_EQ(sign.err, "tsifroslov-cli: note: \"×\" (U+00D7) is taken as a letter, not as \"*\"\n");
  EXPECT_EQ(sign.out, RunCli({"solve", "--quiet", "abxc=d"}).out);

  // In an argument a tab is a letter; on a line of a batch it parts the rebuses of a system.
  const ProcessResult tab = RunCli({"solve", "--quiet", "a\tb=c"});
  EXPECT_EQ(tab.err, "tsifroslov-cli: note: the control character U+0009 is taken as a letter\n");
  EXPECT_EQ(tab.out, RunCli({"solve", "--quiet", "ab=c"}).out);
  // The tab here parts two rebuses, so no note may appear. The line below shows that Cyrillic
  // letters in mixed case do not bring one either.
  EXPECT_EQ(RunCli({"solve", "--quiet", "-"}, "a+b=c\tc=d+e\n").err, "");
  EXPECT_EQ(RunCli({"solve", "--quiet", "кока+КОЛА=вода"}).err, "");
}

// Under a CP1251 locale the arguments and standard input are read in CP1251 and the output is
// written in it; the locale is generated for the test, since few machines have it.
TEST(CharsetTest, ReadsAndWritesTheLocaleCharacterSet) {
  const std::filesystem::path locales =
      std::filesystem::temp_directory_path() / ("tsifroslov-locale-" + std::to_string(getpid()));
  std::filesystem::create_directories(locales);
  const std::string command =
      "localedef -i ru_RU -f CP1251 '" + (locales / "ru_RU.CP1251").string() + "' >/dev/null 2>&1";
  // localedef writes the compiled locale into the test's own directory, and LOCPATH below makes
  // the C library look there. Without it setting the locale would fail and the rest would not be
  // testing CP1251, so the test stops here.
  ASSERT_EQ(std::system(command.c_str()), 0)
      << "localedef could not generate ru_RU.CP1251 (it needs the locales package's "
         "/usr/share/i18n/locales/ru_RU and charmaps/CP1251.gz; scripts/install-dependencies.sh "
         "installs it)";

  const std::string word_cp1251 = "\xCF\xD0\xA8\xD2";  // ПРЁТ
  ProcessSetup setup;
  setup.environment = {"LC_ALL=ru_RU.CP1251", "LOCPATH=" + locales.string()};
  setup.arguments = {"compose", "--quiet", word_cp1251};
  const ProcessResult from_argument = RunCli(setup);
  const std::string utf8 = RunCli({"compose", "--quiet", "ПРЁТ"}).out;
  ASSERT_FALSE(utf8.empty());
  // The same lines as for the UTF-8 word ("П=Р+Ё+Т" first), in CP1251.
  ASSERT_EQ(Lines(from_argument.out).size(), Lines(utf8).size());
  // CP1251 uses one byte for a letter, so "П=Р+Ё+Т" with its newline is four letters, three signs
  // and one more byte, 8 in total. In UTF-8 the same line would take 12.
  EXPECT_EQ(from_argument.out.substr(0, 8), "\xCF=\xD0+\xA8+\xD2\n");

  // The environment stays in the setup, so the word now comes through standard input under the
  // same locale. Its output must equal that of the argument byte for byte, with the CRLF leaving
  // no trace.
  setup.arguments = {"compose", "--quiet", "-"};
  setup.input = word_cp1251 + "\r\n";
  EXPECT_EQ(RunCli(setup).out, from_argument.out);

  setup.arguments = {"solve", "2+2=4"};
  setup.input.clear();
  // "tsifroslov-cli: Неправильно введен ребус!" in CP1251.
  EXPECT_EQ(RunCli(setup).err,
            "tsifroslov-cli: \xCD\xE5\xEF\xF0\xE0\xE2\xE8\xEB\xFC\xED\xEE \xE2\xE2\xE5\xE4\xE5\xED "
            "\xF0\xE5\xE1\xF3\xF1!\n");
  std::filesystem::remove_all(locales);
}

// Splits output into its lines.
std::vector<std::string> OutputLines(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < out.size();) {
    // When the last line has no newline, find gives npos and substr cuts the oversized length down
    // to what is left. "a\nb" and "a\nb\n" therefore both give two lines, an empty line in the
    // middle is kept, and empty output gives none.
    const std::size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end - at));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

// A letter stands for the same digit in both rebuses. Together they give c*(d-1) = 9*a, which has
// six solutions with c = 9, one with c = 6 and two with c = 3 once equal digits are ruled out,
// nine in total.
TEST(SystemTest, ArgumentsAndATabbedLineSolveOneSystem) {
  const ProcessResult system = RunCli({"solve", "a+b=c", "c*d=ab"});
  EXPECT_EQ(system.status, 0);
  const std::vector<std::string> lines = OutputLines(system.out);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "1+8=9; 9*2=18");
  EXPECT_EQ(system.err.substr(0, system.err.find('\n')), "tsifroslov-cli: Найдено 9 решений");
  EXPECT_EQ(RunCli({"solve", "--quiet", "-"}, "a+b=c\tc*d=ab\n").out, system.out);
}

TEST(SystemTest, FirstAndLimitStopAtTheirLineAndSaySo) {
  const std::vector<std::string> all = OutputLines(RunCli({"solve", "a+b=c", "c*d=ab"}).out);
  // The limits 8 and 9 are the two sides of the edge. With 9 of 9 solutions printed nothing is
  // left over, so the run has to count as finished with status 0, although it printed as many
  // lines as it was allowed to.
  const struct {
    std::vector<std::string> options;
    std::size_t lines;
    int status;
    std::string summary;
  } cases[] = {
      {{"--first"}, 1, 6, "Остановлено досрочно: выведено 1 решений, есть и другие"},
      {{"--limit", "4"}, 4, 6, "Остановлено досрочно: выведено 4 решений, есть и другие"},
      {{"-n", "8"}, 8, 6, "Остановлено досрочно: выведено 8 решений, есть и другие"},
      {{"--limit", "9"}, 9, 0, "Найдено 9 решений (все)"},
      {{"--limit", "50"}, 9, 0, "Найдено 9 решений (все)"},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& rebuses :
         {std::vector<std::string>{"a+b=c", "c*d=ab"}, std::vector<std::string>{"-"}}) {
      std::vector<std::string> arguments = {"solve"};
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      arguments.insert(arguments.end(), rebuses.begin(), rebuses.end());
      const ProcessResult result = RunCli(arguments, "a+b=c\tc*d=ab\n");
      EXPECT_EQ(result.status, c.status) << c.options[0] << " " << rebuses[0];
      // The lines are compared with the beginning of the unlimited listing, so a limit may cut the
      // list short but may not reorder it or pick other solutions.
      EXPECT_EQ(OutputLines(result.out),
                std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(c.lines)));
      const std::string prefix = rebuses[0] == "-" ? "line 1: " : "";
      EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                "tsifroslov-cli: " + prefix + c.summary);
    }
  }
  // A single rebus stops early the same way.
  const ProcessResult one = RunCli({"solve", "--limit", "2", "a+b=c"});
  EXPECT_EQ(one.status, 6);
  EXPECT_EQ(OutputLines(one.out), std::vector<std::string>({"2+1=3", "1+2=3"}));
  // A limit of zero and the pair of --first with --limit are errors of usage, so they end with 2
  // instead of 6.
  EXPECT_EQ(RunCli({"solve", "--limit", "0", "a+b=c"}).status, 2);
  EXPECT_EQ(RunCli({"solve", "--first", "--limit", "2", "a+b=c"}).status, 2);
}

TEST(SystemTest, JsonGivesTheRebusesTheLettersAndEachMap) {
  const ProcessResult result = RunCli({"solve", "--json", "--limit", "2", "a+b=c", "c*d=ab"});
  EXPECT_EQ(result.status, 6);
  const json object = json::parse(result.out);
  EXPECT_EQ(object["rebuses"], json::parse(R"(["a+b=c","c*d=ab"])"));
  EXPECT_EQ(object["letters"], json::parse(R"(["a","b","c","d"])"));
  EXPECT_EQ(object["solutions"][0],
            json::parse(R"({"line":"1+8=9; 9*2=18","letters":{"a":1,"b":8,"c":9,"d":2}})"));
  EXPECT_EQ(object["solutions"].size(), 2u);
  EXPECT_EQ(object["outcome"], "stopped_early");
  EXPECT_EQ(object["more_may_exist"], true);
  const json all = json::parse(RunCli({"solve", "--json", "a+b=c", "c*d=ab"}).out);
  EXPECT_EQ(all["outcome"], "finished");
  // The member is left out of a complete run rather than set to false, so a reader of the JSON has
  // to test whether it is there.
  EXPECT_FALSE(all.contains("more_may_exist"));
}

// The number is the rebus's place in its system, counted from 1. In a batch the number of the
// input line comes before it, and a rebus that stands alone gets no such number, as BatchTest
// shows.
TEST(SystemTest, ARefusalNamesItsRebus) {
  const ProcessResult argument = RunCli({"solve", "a+b=c", "ab"});
  EXPECT_EQ(argument.status, 1);
  EXPECT_EQ(argument.err, "tsifroslov-cli: Ребус 2: Вы неправильно ввели ребус!\n");
  const ProcessResult line = RunCli({"solve", "-"}, "a+b=c\ta=b=c\n");
  EXPECT_EQ(line.status, 1);
  EXPECT_EQ(line.err, "tsifroslov-cli: line 1: Ребус 2: Вы неправильно ввели ребус!\n");
}

}  // namespace
}  // namespace tsifroslov::cli_test
