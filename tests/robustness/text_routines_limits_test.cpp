// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "rebus/text_routines.h"

namespace tsifroslov {
namespace {

// Removing signs from a text can bring bytes that are not UTF-8 together into a new character;
// the letter list must hold the characters of the text as typed.
TEST(LetterList, HoldsTheTextsOwnCharacters) {
  struct Case {
    std::string text;
    std::vector<std::string_view> letters;
  };
  const std::vector<Case> cases = {
      {"send+more=money", {"s", "e", "n", "d", "m", "o", "r", "y"}},
      {"2+2=4", {}},
      {"AB=ab", {"A", "B", "a", "b"}},
      {"\xD0=\xB0", {"\xD0", "\xB0"}},
      {"\xD0\xB0+\xD0=\xB0", {"\xD0\xB0", "\xD0", "\xB0"}},
      {"\xE2\x82(\xAC)=\xE2\x82\xAC", {"\xE2", "\x82", "\xAC", "\xE2\x82\xAC"}},
      {std::string("\0=\0!", 4), {std::string_view("\0", 1), "!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LetterList(c.text), c.letters);
    // For text that is valid UTF-8 the letter list is the one of the text routines.
    std::string joined;
    for (const std::string_view letter : c.letters) joined += letter;
    if (c.text.find_first_of("\x80\x82\xAC\xB0\xD0\xE2") == std::string::npos) {
      EXPECT_EQ(joined, DistinctLetters(DeleteAll(LettersOf(c.text), "=")));
    }
  }
}

}  // namespace
}  // namespace tsifroslov
