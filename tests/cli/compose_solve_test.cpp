// SPDX-License-Identifier: GPL-3.0-or-later
// compose --solve as a process: the same bytes for any number of jobs and for joined slices,
// the formats of its filters, and whole lines after Ctrl-C.

#include <gtest/gtest.h>
#include <csignal>

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_process.h"

namespace tsifroslov::cli_test {
namespace {

using json = nlohmann::json;

// Runs the command-line program through RunCli and compares its output bytes, exit status and
// error text. With appends job and slice options to the shared commands of kVariants, so the first
// two tests repeat the same work under different splits. The later tests take plain compose and
// solve runs as the reference and match the combined output against them line by line. The
// expected lines come from other runs of the program, not from stored text.
std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// A word list with a refused word in the middle and words of different costs.
const std::string kWordList = "АБВ\nПРИЗЫ\nА=Б=В\nСОН\r\nЛИСА\n";

struct Variant {
  std::vector<std::string> arguments;
  std::string input;
  // Exit status of the whole run: 1 where the word list holds the refused word, 0 otherwise. The
  // slice test also compares it with a sum of slice statuses.
  int status;
};

const std::vector<Variant> kVariants = {
    {{"compose", "--solve", "ПРИЗЫ"}, "", 0},
    {{"compose", "--solve", "--unique", "-"}, kWordList, 1},
    {{"compose", "--solve", "--json", "--max-solutions", "2", "-"}, kWordList, 1},
    {{"compose", "--solve", "--limit", "3", "--allow-leading-zeros", "ЛИСА"}, "", 0},
};

TEST(ComposeSolveTest, EightJobsWriteTheBytesOfOne) {
  for (const Variant& variant : kVariants) {
    const ProcessResult one = RunCli(With(variant.arguments, {"--jobs", "1"}), variant.input);
    const ProcessResult eight = RunCli(With(variant.arguments, {"--jobs", "8"}), variant.input);
    EXPECT_EQ(one.status, variant.status) << one.err;
    EXPECT_EQ(eight.status, variant.status) << eight.err;
    // Two empty outputs would compare equal and prove nothing.
    ASSERT_FALSE(one.out.empty());
    EXPECT_EQ(eight.out, one.out) << testing::PrintToString(variant.arguments);
  }
}

TEST(ComposeSolveTest, SlicesJoinedInOrderAreTheWholeRun) {
  for (const Variant& variant : kVariants) {
    const ProcessResult whole = RunCli(variant.arguments, variant.input);
    // The single slice 0/1 must equal the whole run, and 7 is more than the five lines of
    // kWordList.
    for (const int count : {1, 2, 3, 7}) {
      std::string joined;
      int refused = 0;
      for (int index = 0; index < count; ++index) {
        const ProcessResult part = RunCli(
            With(variant.arguments,
                 {"--jobs", "3", "--shard", std::to_string(index) + "/" + std::to_string(count)}),
            variant.input);
        // A slice may end with 1 because it holds the refused word; another status means that the
        // run itself failed. With only 0 and 1 let through, the sum below counts the slices that
        // reported a refusal.
        ASSERT_TRUE(part.status == 0 || part.status == 1) << part.err;
        refused += part.status;
        joined += part.out;
      }
      EXPECT_EQ(joined, whole.out)
          << count << " slices of " << testing::PrintToString(variant.arguments);
      // The refused word is reported by one slice only.
      EXPECT_EQ(refused, variant.status) << count << " slices";
    }
  }
}

TEST(ComposeSolveTest, FirstLinesAreTheHeadOfTheRun) {
  const ProcessResult whole = RunCli({"compose", "--solve", "-q", "ПРИЗЫ"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::vector<std::string> lines = Lines(whole.out);
  // One line, 25 lines, and one more than the run has: asking for too many must give the whole run
  // with status 0. The std::min below keeps the end iterator inside the vector in that last case.
  for (const std::size_t first : {std::size_t{1}, std::size_t{25}, lines.size() + 1}) {
    const ProcessResult head = RunCli({"compose", "--solve", "-q", "--jobs", "4", "--first-lines",
                                       std::to_string(first), "ПРИЗЫ"});
    ASSERT_EQ(head.status, 0) << head.err;
    EXPECT_EQ(Lines(head.out),
              std::vector<std::string>(
                  lines.begin(),
                  lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size()))))
        << first;
  }
}

TEST(ComposeSolveTest, EachFormatAgreesWithASolveOfTheLine) {
  const ProcessResult all = RunCli({"compose", "--solve", "-q", "ЛИСИЦА"});
  ASSERT_EQ(all.status, 0) << all.err;
  const std::vector<std::string> counted = Lines(all.out);
  ASSERT_EQ(counted.size(), Lines(RunCli({"compose", "ЛИСИЦА"}).out).size());

  const ProcessResult unique = RunCli({"compose", "--solve", "--unique", "-q", "ЛИСИЦА"});
  const ProcessResult limited = RunCli({"compose", "--solve", "--limit", "1", "-q", "ЛИСИЦА"});
  const std::vector<std::string> unique_lines = Lines(unique.out);
  const std::vector<std::string> limited_lines = Lines(limited.out);
  // --limit keeps a row for every line, so both lists share the index i. --unique drops rows and
  // needs its own index, next_unique.
  ASSERT_EQ(limited_lines.size(), counted.size());
  ASSERT_FALSE(unique_lines.empty());

  std::size_t next_unique = 0;
  for (std::size_t i = 0; i < counted.size(); ++i) {
    // A row is the line, a tab and the count. The text after the tab starts at line.size() + 1,
    // here and in the limited row.
    const std::string line = counted[i].substr(0, counted[i].find('\t'));
    const long count = std::stol(counted[i].substr(line.size() + 1));
    const std::string shown = limited_lines[i].substr(line.size() + 1);
    // With --limit 1 a count of 3 is shown as "2+", while a count of 1 stays "1".
    EXPECT_EQ(shown, count > 1 ? "2+" : std::to_string(count)) << line;
    if (count != 1) continue;
    ASSERT_LT(next_unique, unique_lines.size());
    const std::string solution = Lines(RunCli({"solve", "-q", line}).out).at(0);
    EXPECT_EQ(unique_lines[next_unique++], std::string(line).append("\t").append(solution));
  }
  // Leftover rows would mean that --unique also wrote a line whose count is not 1.
  EXPECT_EQ(next_unique, unique_lines.size());

  const ProcessResult two = RunCli({"compose", "--solve", "--json", "-m", "2", "-q", "ЛИСИЦА"});
  for (const std::string& text : Lines(two.out)) {
    const json item = json::parse(text);
    EXPECT_EQ(item["word"], "ЛИСИЦА");
    EXPECT_EQ(item["outcome"], "finished");
    const std::size_t solutions = item["solutions"].size();
    EXPECT_EQ(item["count"], solutions);
    EXPECT_TRUE(solutions == 1 || solutions == 2) << text;
    const std::string line = item["line"];
    const std::vector<std::string> alone = Lines(RunCli({"solve", "-q", line}).out);
    // This solve runs without -m, so the sizes agree only when a line's plain solve prints no more
    // than two rows. A replacement for this word has to meet that too.
    ASSERT_EQ(alone.size(), solutions) << line;
    for (std::size_t s = 0; s < solutions; ++s) {
      EXPECT_EQ(item["solutions"][s]["line"], alone[s]);
    }
  }
}

TEST(ComposeSolveTest, StopSignalLeavesWholeLinesInOrder) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    ProcessSetup setup;
    setup.arguments = {"compose", "--solve", "--jobs", "4", "ПРИЗЫВ"};
    setup.signal_after_output = signal_number;
    const ProcessResult result = RunCli(setup);
    // The shell's convention for a death by signal: 130 for SIGINT (2) and 143 for SIGTERM (15).
    EXPECT_EQ(result.status, 128 + signal_number);
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(result.out.back(), '\n');
    const std::vector<std::string> lines = Lines(result.out);
    const std::vector<std::string> composed = Lines(RunCli({"compose", "ПРИЗЫВ"}).out);
    // Had the run finished before the signal took effect, the checks below would say nothing about
    // stopping.
    ASSERT_LT(lines.size(), composed.size()) << "the run was not stopped";
    std::string batch;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Comparing with the plain composition at the same index shows that no line was skipped or
      // moved, though four jobs were working.
      EXPECT_EQ(lines[i].substr(0, lines[i].find('\t')), composed[i]);
      batch += composed[i] + "\n";
    }
    // Each count is that of the line's own solve.
    std::vector<std::string> counts;
    for (const std::string& row : Lines(RunCli({"solve", "-c", "-q", "-"}, batch).out)) {
      // Rows that start with '#' are not counts; without them one row is left for each line of the
      // batch.
      if (!row.starts_with('#')) counts.push_back(row);
    }
    ASSERT_EQ(counts.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i], composed[i] + "\t" + counts[i]);
    }
    // The number reported as checked must equal the number of lines written. The total after it is
    // not compared.
    EXPECT_NE(
        result.err.find("Остановлено: проверено строк " + std::to_string(lines.size()) + " из "),
        std::string::npos)
        << result.err;
  }
}

TEST(ComposeSolveTest, RefusesOptionsWithoutSolveAndBadSlices) {
  // The first list spells out its type because the loop deduces the element type from it; the bare
  // braces after it cannot supply one. Slices count from 0, so 3/3 is just past the last slice,
  // 2/3.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"compose", "--jobs", "2", "АБВ"},
        {"compose", "--unique", "АБВ"},
        {"compose", "--solve", "--shard", "3/3", "АБВ"},
        {"compose", "--solve", "--shard", "1/0", "АБВ"},
        {"compose", "--solve", "--shard", "x", "АБВ"},
        {"compose", "--solve", "--first-lines", "0", "АБВ"},
        {"compose", "--first-lines", "3", "АБВ"},
        {"compose", "--solve", "--unique", "--max-solutions", "2", "АБВ"},
        {"compose", "--solve", "--count", "АБВ"}}) {
    const ProcessResult result = RunCli(arguments);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(arguments);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(result.err.rfind("tsifroslov-cli: ", 0), 0u) << result.err;
  }
}

}  // namespace
}  // namespace tsifroslov::cli_test
