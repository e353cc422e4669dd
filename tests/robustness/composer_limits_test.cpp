// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rebus/composer.h"
#include "rebus/composer_output.h"
#include "rebus/text_routines.h"
#include "support/large_texts.h"

namespace tsifroslov {
namespace {

// Keeps what the composer reports in plain vectors, so that a test can compare whole lists after
// the run.
class PageOutput final : public ComposerOutput {
 public:
  std::vector<std::string> results;
  std::vector<std::string> errors;
  bool enabled = true;

  // Clears the lines only. Reported errors stay, so a test sees each one raised during the run.
  void ClearResults() override { results.clear(); }
  void AddResult(const std::string& text) override { results.push_back(text); }
  // Only the message is kept, and the second argument is ignored.
  void ShowError(const std::string& message, const std::string&) override {
    errors.push_back(message);
  }
  void SetInputsEnabled(bool value) override { enabled = value; }
};

// Composes into a fresh page. The inputs may be disabled during the run but have to be enabled
// again by its end, whether it lists lines or refuses the word.
PageOutput Compose(const std::string& word) {
  PageOutput output;
  ComposeRebuses(word, output);
  EXPECT_TRUE(output.enabled);
  return output;
}

TEST(ComposerLimits, MultiMegabyteWordsAreRefusedOrCleanedAtOnce) {
  struct Case {
    std::string name;
    std::string word;
    std::vector<std::string> errors;
    std::vector<std::string> results;
  };
  const std::string too_long = "Слишком большое слово!";
  // Each repeat count is divided by the byte length of its unit, so every word is about kMegabytes
  // bytes long: "А" takes two bytes, the row of signs nine and the spaced one eleven. The last
  // case shows that the length check applies to what is left after cleaning, since two letters
  // among megabytes of signs still compose.
  const std::vector<Case> cases = {
      {"letters", Repeat("А", kMegabytes / 2), {too_long}, {}},
      {"equals signs", std::string(kMegabytes, '='), {too_long}, {}},
      {"bytes that are not UTF-8", std::string(kMegabytes, '\xFF'), {too_long}, {}},
      {"signs only",
       Repeat("+-*/^().,", kMegabytes / 9),
       {"Недостаточное количество букв в слове!"},
       {}},
      {"two letters among signs and spaces",
       "А" + Repeat(" (+-*/^.,) ", kMegabytes / 11) + "Б",
       {},
       {"А=Б"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageOutput output = Compose(c.word);
    EXPECT_EQ(output.errors, c.errors);
    EXPECT_EQ(output.results, c.results);
  }
}

// NUL and bytes that are not UTF-8 are characters of their own and come back byte for byte:
// a word written with them lists the lines of its plain twin with the same characters in place.
TEST(ComposerLimits, NulAndInvalidBytesComeBackByteForByte) {
  struct Case {
    std::string word;
    std::string twin;
    // The twin's characters and the word's, in the same order.
    std::vector<std::pair<std::string, std::string>> characters;
  };
  // The literals with a NUL are given their length, as the plain conversion to a string would stop
  // at it: NUL, the two bytes of "Б" and FF make 4. A repeated byte needs a repeated letter in the
  // twin, so 80 80 pairs with "ВВ".
  const std::vector<Case> cases = {
      {std::string("\0\0", 2), "АА", {{"А", std::string(1, '\0')}}},
      {std::string("\0Б\xFF", 4), "АБВ", {{"А", std::string(1, '\0')}, {"В", "\xFF"}}},
      {"\xD0\xD0\x90", "БА", {{"Б", "\xD0"}}},
      {"\xC0\x80=\xE2\x82", "АБ=ВГ", {{"А", "\xC0"}, {"Б", "\x80"}, {"В", "\xE2"}, {"Г", "\x82"}}},
      {"\xF4\x90\x80\x80\xFF",
       "АБВВД",
       {{"А", "\xF4"}, {"Б", "\x90"}, {"В", "\x80"}, {"Д", "\xFF"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twin);
    std::vector<std::string> expected = Compose(c.twin).results;
    // An empty expectation would match a run that composed nothing.
    ASSERT_FALSE(expected.empty());
    for (std::string& line : expected) {
      // The odd characters are never among the plain ones still to be replaced, so no step touches
      // what an earlier one put in.
      for (const auto& [plain, odd] : c.characters) line = ReplaceChar(line, plain, odd);
    }
    const PageOutput output = Compose(c.word);
    EXPECT_TRUE(output.errors.empty());
    EXPECT_EQ(output.results, expected);
  }
}

}  // namespace
}  // namespace tsifroslov
