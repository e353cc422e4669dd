// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/letter_notes.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "rebus/utf8.h"

namespace tsifroslov::cli {
namespace {

// Finds characters in a text that the user probably did not mean as letters and words a note for
// each. LetterNotes goes through the text character by character, asks IsControl first and then
// compares with the table of look-alike signs. Both kinds of note show the code point from
// CodePointName, and the text itself is left unchanged.
struct LookAlike {
  std::string_view character;
  std::string_view sign;
};

constexpr std::array<LookAlike, 5> kLookAlikes = {
    {{"×", "*"}, {"÷", "/"}, {"·", "*"}, {"−", "-"}, {":", "/"}}};

// U+0000 to U+001F, U+007F and U+0080 to U+009F (two bytes, C2 80 to C2 9F).
bool IsControl(std::string_view character) {
  const auto first = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) return first < 0x20 || first == 0x7F;
  return character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

std::string CodePointName(std::string_view character) {
  // Joins the payload bits of the UTF-8 bytes. "×" is C3 97: 3 << 6 is C0, and with 17 hex it
  // gives U+00D7. Three bytes are enough, since only control characters and table entries get
  // here.
  unsigned value = static_cast<unsigned char>(character[0]);
  if (character.size() == 2)
    value = (value & 0x1F) << 6 | static_cast<unsigned>(character[1] & 0x3F);
  if (character.size() == 3) {
    value = (value & 0x0F) << 12 | static_cast<unsigned>(character[1] & 0x3F) << 6 |
            static_cast<unsigned>(character[2] & 0x3F);
  }
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", value);
  return name;
}

}  // namespace

std::vector<std::string> LetterNotes(std::string_view text) {
  std::vector<std::string> notes;
  std::vector<std::string_view> named;
  ForEachCharacter(text, [&](std::string_view character) {
    // A repeated character gets no second note. The views point into the text, so nothing is
    // copied.
    if (std::find(named.begin(), named.end(), character) != named.end()) return;
    if (IsControl(character)) {
      named.push_back(character);
      notes.push_back("note: the control character " + CodePointName(character) +
                      " is taken as a letter");
      return;
    }
    for (const LookAlike& look_alike : kLookAlikes) {
      if (character != look_alike.character) continue;
      named.push_back(character);
      notes.push_back("note: \"" + std::string(character) + "\" (" + CodePointName(character) +
                      ") is taken as a letter, not as \"" + std::string(look_alike.sign) + "\"");
    }
  });
  return notes;
}

}  // namespace tsifroslov::cli
