// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/text_routines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "evaluator/evaluation_failure.h"
#include "rebus/utf8.h"

namespace tsifroslov {
namespace {

// --- Characters -------------------------------------------------------------------------------

TEST(Utf8Test, CharacterLengthFollowsStrictDecoding) {
  // The length is that of the character at offset 0 alone, so two stray bytes in a row still
  // expect 1.
  struct Case {
    std::string text;
    std::size_t length;
  };
  // A valid sequence gives its full length and a broken one gives 1. Many rows sit on both sides
  // of a boundary: E0 A0 80 is the first valid form after E0, while E0 9F BF would decode to
  // U+07FF, which already fits in two bytes. Some literals are split in two because a hex escape
  // takes in every hex digit that follows, and "a" is one.
  const Case cases[] = {
      {"a", 1},
      {"\xC2\x80", 2},          // U+0080, the smallest two-byte character
      {"\xD0\x90", 2},          // Cyrillic А
      {"\xE0\xA0\x80", 3},      // U+0800
      {"\xE2\x82\xAC", 3},      // €
      {"\xED\x9F\xBF", 3},      // U+D7FF, just below the surrogates
      {"\xEE\x80\x80", 3},      // U+E000, just above them
      {"\xF0\x90\x80\x80", 4},  // U+10000
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF, the largest code point
      {"\x80", 1},              // stray continuation byte
      {"\xBF\xBF", 1},          //
      {"\xC0\x80", 1},          // overlong NUL
      {"\xC1\xBF", 1},          // overlong
      {"\xE0\x80\x80", 1},      // overlong three-byte form
      {"\xE0\x9F\xBF", 1},      //
      {"\xF0\x8F\xBF\xBF", 1},  // overlong four-byte form
      {"\xED\xA0\x80", 1},      // surrogate U+D800
      {"\xED\xBF\xBF", 1},      // surrogate U+DFFF
      {"\xF4\x90\x80\x80", 1},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", 1},  //
      {"\xFF", 1},              //
      {"\xE2\x82", 1},          // truncated at the end
      {"\xE2\x82"
       "a",
       1},                  // truncated before an ASCII byte
      {"\xF0\x9F\x98", 1},  // truncated four-byte form
      {"\xF0\x9F\x98"
       "a",
       1},          //
      {"\xC2", 1},  //
  };
  for (const Case& c : cases) {
    // PrintToString shows the broken bytes in escaped form, which keeps the failure message
    // readable.
    EXPECT_EQ(CharacterLengthAt(c.text, 0), c.length) << testing::PrintToString(c.text);
  }
}

// Follows the length rule through a whole text: after a broken byte, decoding starts afresh at the
// very next byte.
TEST(Utf8Test, SplitMakesEveryOffendingByteOneCharacter) {
  struct Case {
    std::string text;
    std::vector<std::string> characters;
  };
  // In E2 82 E2 82 AC the first E2 lacks its third byte, so E2 and 82 stand alone, and the full
  // character that follows is still found. A broken start must not swallow the lead byte of a
  // valid character.
  const Case cases[] = {
      {"", {}},
      {"Аб=аб", {"А", "б", "=", "а", "б"}},
      {"a\xE2\x82"
       "b",
       {"a", "\xE2", "\x82", "b"}},
      {"\xE2\x82\xE2\x82\xAC", {"\xE2", "\x82", "\xE2\x82\xAC"}},
      {"\xED\xA0\x80", {"\xED", "\xA0", "\x80"}},
      {"\xF0\x9F\x98\x80!", {"\xF0\x9F\x98\x80", "!"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> split = SplitCharacters(c.text);
    // The pieces are views into c.text and are copied to strings here so that they can be compared
    // with the expected list.
    EXPECT_EQ(std::vector<std::string>(split.begin(), split.end()), c.characters)
        << testing::PrintToString(c.text);
    // Counting and splitting must agree, since positions and lengths in characters rest on the
    // same division.
    EXPECT_EQ(CountCharacters(c.text), c.characters.size());
  }
}

TEST(Utf8Test, AnyBytesSplitAndJoinBackUnchanged) {
  // A constant seed makes every run use the same sequence of draws, so a failure can be repeated.
  std::mt19937 random(20240607);
  // Bytes from the interesting ranges, so that valid and broken sequences both occur often.
  const unsigned char pool[] = {'a',  '=',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                0xD0, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  // The distribution includes both of its ends, hence the minus one.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += static_cast<char>(pool[pick(random)]);
    const std::vector<std::string_view> split = SplitCharacters(text);
    std::string joined;
    for (const std::string_view ch : split) {
      // An empty piece would mean that the walk made no progress, and no UTF-8 character is longer
      // than four bytes.
      ASSERT_GE(ch.size(), 1u);
      ASSERT_LE(ch.size(), 4u);
      joined += ch;
    }
    // Splitting loses and changes nothing, even for invalid input, which lets the other routines
    // take a text apart and put it together again.
    ASSERT_EQ(joined, text);
    ASSERT_EQ(CountCharacters(text), split.size());
    // A text made of the pieces in any order splits into the same pieces again: each piece is a
    // character on its own, whatever stands around it.
    for (const std::string_view ch : split) {
      ASSERT_EQ(CharacterLengthAt(ch, 0), ch.size()) << testing::PrintToString(std::string(ch));
    }
  }
}

// --- Removing and cutting ---------------------------------------------------------------------

// Deletes the first occurrence again and again, searching from the start each time.
std::string DeleteAllByRepeatedSearch(std::string text, const std::string& sub) {
  // The sub must not be empty: find would return 0 forever and erase nothing. For "aabb" and "ab"
  // the first pass removes the middle and leaves "ab", and the second leaves an empty text.
  for (std::size_t at; (at = text.find(sub)) != std::string::npos;) text.erase(at, sub.size());
  return text;
}

TEST(DeleteAllTest, RemovesOccurrencesThatDeletionsBringTogether) {
  struct Case {
    std::string text, sub, result;
  };
  // A deletion can create a new occurrence at the join, and that one goes too: "xaabbyab" becomes
  // "xabyab", then "xyab", then "xy". Where occurrences overlap the leftmost goes first, so
  // "ababa" without "aba" leaves "ba" and not "ab". An empty sub changes nothing.
  const Case cases[] = {
      {"aabb", "ab", ""},
      {"a b c", " ", "abc"},
      {"abc", "", "abc"},
      {"", "a", ""},
      {"", "", ""},
      {"abcabc", "b", "acac"},
      {"xaabbyab", "ab", "xy"},
      {"aab", "ab", "a"},
      {"ababa", "aba", "ba"},
      {"(((())))()", "()", ""},
      {"ёжёж", "ё", "жж"},
      {"ааббв", "аб", "в"},
      {"абв", "б", "ав"},
      // An invalid byte is a character of its own and never matches inside a valid character.
      {"€\xE2", "\xE2", "€"},
      {"\xE2\x82\xAC", "\x82", "\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeleteAll(c.text, c.sub), c.result) << c.text << " / " << c.sub;
  }
}

TEST(DeleteAllTest, LongerSubAgreesWithRepeatedSearchFromTheStart) {
  std::mt19937 random(7);
  // Several of these overlap with themselves, such as "aba" and "aaa", so the result depends on
  // which occurrence is removed first.
  const std::string subs[] = {"ab", "aba", "aab", "abab", "bba", "aaa"};
  std::uniform_int_distribution<int> letter(0, 1);
  // Length 0 is included, so the empty text is tried as well. Short texts of only two letters
  // contain the subs often.
  std::uniform_int_distribution<int> length(0, 16);
  for (const std::string& sub : subs) {
    for (int round = 0; round < 500; ++round) {
      std::string text;
      for (int i = length(random); i > 0; --i) text += letter(random) ? 'a' : 'b';
      ASSERT_EQ(DeleteAll(text, sub), DeleteAllByRepeatedSearch(text, sub)) << text << " / " << sub;
    }
  }
}

TEST(GetSideTest, CutsAtTheFirstOccurrence) {
  // With after false the result is the part before the character, with true the part behind it.
  struct Case {
    std::string text, ch;
    bool after;
    std::string result;
  };
  // If the character is missing, both sides are the whole text, as for "12". With several signs
  // only the first one cuts, so the right side of "1=2=3" is "2=3" and still contains a sign.
  const Case cases[] = {
      {"12", "=", false, "12"},    {"12", "=", true, "12"},    {"=5", "=", false, ""},
      {"=5", "=", true, "5"},      {"5=", "=", true, ""},      {"5=", "=", false, "5"},
      {"1=2=3", "=", true, "2=3"}, {"1=2=3", "=", false, "1"}, {"", "=", true, ""},
      {"абв", "б", true, "в"},     {"абв", "б", false, "а"},   {"€=€", "=", true, "€"},
      {"€", "\xE2", false, "€"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetSide(c.text, c.ch, c.after), c.result) << c.text << " " << c.after;
  }
}

TEST(ReplaceCharTest, ReplacesEveryOccurrenceOfOneCharacter) {
  struct Case {
    std::string text, old_char, new_char, result;
  };
  // Matching goes by whole characters: a lone E2 byte is replaced, but the E2 that begins "€" is
  // left alone. Case counts too, so "Ж" stays when "ж" is replaced.
  const Case cases[] = {
      {"abca", "a", "5", "5bc5"}, {"bcd", "a", "5", "bcd"}, {"", "a", "5", ""},
      {"жаж", "ж", "1", "1а1"},   {"Жж", "ж", "1", "Ж1"},   {"\xE2x\xE2", "\xE2", "7", "7x7"},
      {"€", "\xE2", "7", "€"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceChar(c.text, c.old_char, c.new_char), c.result) << c.text;
  }
}

TEST(LettersOfTest, KeepsLettersAndEqualsSign) {
  struct Case {
    std::string text, result;
  };
  // Only digits, the space, brackets, points, commas and the arithmetic signs are dropped.
  // Anything else counts as a letter, including "!" and a tab.
  const Case cases[] = {
      {"SEND + MORE = MONEY", "SENDMORE=MONEY"},
      {"(a1+b.2,c)-d*e/f^g", "abcdefg"},
      {"0123456789", ""},
      {"Аб=аб!", "Аб=аб!"},
      {"a\tb", "a\tb"},  // only code 32 is a space
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LettersOf(c.text), c.result) << c.text;
}

TEST(DistinctLettersTest, KeepsFirstOccurrences) {
  struct Case {
    std::string text, result;
  };
  // Unlike LettersOf, this keeps digits, as "a1a1" gives "a1". The equals sign stays once, at the
  // place where it first occurs, and upper and lower case are different letters.
  const Case cases[] = {
      {"send+more=money", "sendmor=y"},
      {"aA", "aA"},
      {"a(b)a", "ab"},
      {"", ""},
      {"a1a1", "a1"},
      {"a==b", "a=b"},
      {"ж ж-Ж", "жЖ"},
      {"АбвАбв", "Абв"},
      {"\xFF\xFF"
       "a\xFF",
       "\xFF"
       "a"},
      {"€\xE2€", "€\xE2"},
  };
  for (const Case& c : cases) EXPECT_EQ(DistinctLetters(c.text), c.result) << c.text;
}

// A pasted megabyte goes through the routines the solver applies to the whole input.
TEST(LongTextTest, MegabyteThroughDeleteAllAndDistinctLetters) {
  const std::string unit = "ab €ж+(c) ";
  std::string text;
  std::string without_spaces;
  // Both texts grow by one unit per step, so the second is exactly the first without its spaces.
  while (text.size() < (1u << 20)) {
    text += unit;
    without_spaces += "ab€ж+(c)";
  }
  EXPECT_EQ(DeleteAll(text, " "), without_spaces);
  // Repeating the unit adds no new letter, so the answer is that of a single unit.
  EXPECT_EQ(DistinctLetters(text), "ab€жc");

  // Half a million opening brackets followed by as many closing ones. Each deletion brings just
  // one new pair together in the middle, so a search that restarted at the front would pass the
  // remaining opening brackets every time and take quadratic time.
  const std::string nested = std::string(1u << 19, '(') + std::string(1u << 19, ')');
  EXPECT_EQ(DeleteAll(nested, "()"), "");
  // The trailing character shows that the text behind the last deletion survives.
  EXPECT_EQ(DeleteAll(nested + "x", "()"), "x");
}

// --- Evaluating -------------------------------------------------------------------------------

TEST(EvaluateTextTest, ReturnsTheValueWhateverTheErrorCode) {
  // The product is taken before the sum.
  EXPECT_EQ(EvaluateText("1+2*3"), 7.0);
  // The terms before the unknown name still give 3, so the value alone does not tell a good text
  // from a bad one.
  EXPECT_EQ(EvaluateText("1+2+X"), 3.0);
  // This must directly follow the call above, because the shared evaluator keeps only the code of
  // its latest calculation.
  EXPECT_NE(EnsureSharedEvaluator().ErrorCode, ERR_NONE);
  // The sum is beyond the largest double, about 1.8 * 10^308, and here the failure arrives as an
  // exception instead of a value.
  EXPECT_THROW(EvaluateText("10^308+10^308"), EvaluationFailure);
}

TEST(IsEqualityTest, ComparesBothSidesExactly) {
  struct Case {
    std::string text;
    bool equal;
  };
  // An empty side counts as 0, so "=0" holds and "5=" does not. A failed side makes the check
  // false whatever value it leaves: "1+2+X" would give 3, yet "1+2+X=3" is refused. In the last
  // row 9^323 is about 1.66 * 10^308 and fits in a double, but twice that does not.
  const Case cases[] = {
      {"2+2=4", true},
      {"=0", true},
      {"0=", true},
      {"=", true},
      {"5=", false},
      {"=5", false},
      {"1/0=1", true},   // a zero divisor leaves the dividend
      {"2+2", true},     // no "=": the text is compared with itself
      {"1=1=1", false},  // the right side '1=1' does not evaluate
      {"9567+1085=10652", true},
      // A side that fails to evaluate has no value to compare, even if its fallback matches.
      {"1+9^876=1", false},
      {"1+2+X=3", false},
      {"X=X", false},
      {"10^400=0", false},
      {"10^308+10^308=0", false},
      {"0=10^308+10^308", false},
      {"9^323+9^323=9^323", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsEquality(c.text), c.equal) << c.text;
}

// Each failing check is followed by one that must hold, so an error kept from the earlier call
// would show. The two failures differ in kind: an unknown name and a sum beyond the range.
TEST(IsEqualityTest, FailedSideDoesNotLeakIntoTheNextCheck) {
  EXPECT_FALSE(IsEquality("1+X=1"));
  EXPECT_TRUE(IsEquality("3=3"));
  EXPECT_FALSE(IsEquality("10^308+10^308=1"));
  EXPECT_TRUE(IsEquality("1=1"));
}

// --- Checking ---------------------------------------------------------------------------------

TEST(NoLeadingZerosTest, RefusesNumbersThatStartWithZero) {
  struct Case {
    std::string text;
    bool result;
  };
  // A number may be 0 itself, but a number that begins with 0 may not go on. In "(0)*7=0" a
  // bracket ends the zero, and in "10+5=15" the zero stands behind another digit, so both pass. A
  // point, comma, letter or space after a leading zero counts as going on, so "0.5" is refused as
  // well.
  const Case cases[] = {
      {"0+0=0", true},      {"10+5=15", true},         {"(0)*7=0", true}, {"", true},
      {"0", true},          {"9567+1085=10652", true}, {"05+1=6", false}, {"1+0.5=1.5", false},
      {"1+0,5=1,5", false}, {"05+0=5", false},         {"=01", false},    {"0a=a", false},
      {"0 1=1", false},     {"2^03=8", false},         {"(07)=7", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NoLeadingZeros(c.text), c.result) << c.text;
}

TEST(LastPosTest, PositionOfTheLastOccurrenceInCharacters) {
  struct Case {
    std::string text, sub;
    std::size_t position;
  };
  // Positions count characters from 1, not bytes, so the sign in "жж=ж" is at 3. A longer sub
  // gives the position of its last character: the final "bc" of "abcbc" starts at 4 and the result
  // is 5. A missing or empty sub gives the character count plus one.
  const Case cases[] = {
      {"a=b=c", "=", 4}, {"abc", "=", 4}, {"", "=", 1},       {"=", "=", 1},
      {"жж=ж", "=", 3},  {"€=", "=", 2},  {"abcbc", "bc", 5}, {"abc", "", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(LastPos(c.text, c.sub), c.position) << c.text;
}

TEST(EqualsCountWrongTest, TrueUnlessExactlyOneEqualsSign) {
  struct Case {
    std::string text;
    bool wrong;
  };
  // Only the number of signs is judged. A lone "=" passes although both of its sides are empty.
  const Case cases[] = {
      {"", true},     {"ab", true}, {"a=b=c", true}, {"==", true},
      {"a=b", false}, {"=", false}, {"жж=ж", false}, {"€€=€=", true},
  };
  for (const Case& c : cases) EXPECT_EQ(EqualsCountWrong(c.text), c.wrong) << c.text;
}

}  // namespace
}  // namespace tsifroslov
