// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rebus/solver.h"
#include "rebus/solver_output.h"
#include "rebus/text_routines.h"
#include "support/large_texts.h"

namespace tsifroslov {
namespace {

// What a run leaves on the page, and whether it ended with its inputs unlocked.
class PageOutput final : public SolverOutput {
 public:
  std::vector<std::string> results;
  std::vector<std::string> errors;
  std::string header;
  std::string status;
  bool enabled = true;

  void SetInputsEnabled(bool value) override { enabled = value; }
  void SetStatus(const std::string& text) override { status = text; }
  void SetResultsHeader(const std::string& text) override { header = text; }
  void ShowError(const std::string& message, const std::string&) override {
    errors.push_back(message);
  }
  void ClearResults() override { results.clear(); }
  void AddResult(const std::string& text) override { results.push_back(text); }
};

PageOutput Solve(const std::string& text, bool lead_nil = true) {
  PageOutput output;
  SolveRebus(text, lead_nil, EnsureSharedEvaluator(), output);
  EXPECT_TRUE(output.enabled);
  return output;
}

TEST(SolverLimits, MultiMegabyteTextsAreRefusedByTheirCheck) {
  struct Case {
    std::string name;
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no equals sign", std::string(kMegabytes, 'a'), "Вы неправильно ввели ребус!"},
      {"equals signs only", std::string(kMegabytes, '='), "Вы неправильно ввели ребус!"},
      {"no letter", Repeat("1+", kMegabytes / 2) + "=2", "Неправильно введен ребус!"},
      {"spaces around digits", std::string(kMegabytes, ' ') + "1=1", "Неправильно введен ребус!"},
      {"eleven letters", Repeat("абвгдежзийк", kMegabytes / 22) + "=а",
       "Не более 10 различных букв!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageOutput output = Solve(c.text);
    EXPECT_EQ(output.errors, std::vector<std::string>{c.message});
    EXPECT_TRUE(output.results.empty());
    EXPECT_EQ(output.status, "Статус: Проверьте ввод ребуса!");
  }
}

TEST(SolverLimits, MegabyteRebusIsSolved) {
  // One letter, so ten candidates, each a megabyte long; a lone zero is no leading zero.
  const std::string zeros = Repeat("+0", (1 << 20) / 2);
  const PageOutput output = Solve("a" + zeros + "=a");
  ASSERT_EQ(output.results.size(), 10u);
  for (char digit = '0'; digit <= '9'; ++digit) {
    EXPECT_EQ(output.results[static_cast<std::size_t>(digit - '0')], digit + zeros + "=" + digit);
  }
  EXPECT_EQ(output.header, "Найдено 10 решений");
}

TEST(SolverLimits, NestingFarBeyondTheLimitFindsNothing) {
  const std::string deep = std::string(100000, '(') + "a" + std::string(100000, ')');
  struct Case {
    std::string name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"left side", deep + "=a"},
      {"right side", "a=" + deep},
      {"both sides", deep + "=" + deep},
      {"unbalanced", std::string(100000, '(') + "a=a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageOutput output = Solve(c.text);
    EXPECT_TRUE(output.errors.empty());
    EXPECT_TRUE(output.results.empty());
    EXPECT_EQ(output.header, "Найдено 0 решений");
  }
}

// NUL and bytes that are not UTF-8 are letters of their own; a valid sequence is one letter,
// and its bytes apart are two others. The lines hold digits in their place, so a rebus written
// with such letters finds exactly the lines of its plain-letter twin.
TEST(SolverLimits, NulAndInvalidBytesAreLettersOfTheirOwn) {
  struct Case {
    std::string text;
    std::string twin;
  };
  const std::vector<Case> cases = {
      {"\xFF+\xFE=\xFD", "a+b=c"},
      {std::string("\0+a=b", 5), "c+a=b"},
      {std::string("a\0+b=\0c", 7), "ad+b=dc"},
      {"\xD0=\xD0", "a=a"},
      // Without its signs this would read "\xD0\xB0\xD0\xB0", one letter twice.
      {"\xD0\xB0+\xD0=\xB0", "a+b=c"},
      {"\xCA^\x81=\xCA*\xB0", "a^b=a*c"},
      {"\xC0\x80+\xC0=\x80", "ab+a=b"},
      {"\xED\xA0=\xE2\x82\xAC", "ab=c"},
      {"\xF4\x90-a=\xF4", "bc-a=b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twin);
    for (const bool lead_nil : {true, false}) {
      const PageOutput odd = Solve(c.text, lead_nil);
      const PageOutput plain = Solve(c.twin, lead_nil);
      EXPECT_TRUE(odd.errors.empty());
      EXPECT_EQ(odd.results, plain.results);
      EXPECT_EQ(odd.header, plain.header);
    }
  }
}

}  // namespace
}  // namespace tsifroslov
