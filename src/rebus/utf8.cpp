// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/utf8.h"

namespace tsifroslov {

namespace {

// Splits UTF-8 text into characters and accepts any bytes at all. The length function decides how
// many bytes belong to the character at an offset, and the splitter and the counter step through
// the text by that length, which is at least 1, so their loops end.
bool IsContinuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t CharacterLengthAt(std::string_view text, std::size_t at) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;

  // The range of the second byte is what rules out overlong forms (after E0 and F0), surrogates
  // (after ED) and values beyond U+10FFFF (after F4).
  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  // C0 and C1 could begin only overlong forms, so they fall to the last branch and stand alone.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return 1;
  }

  // Tested before later bytes are read: E2 82 at the end of a text is too short, so E2 and 82
  // count separately.
  if (text.size() - at < length) return 1;
  if (byte(1) < second_low || byte(1) > second_high) return 1;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 1;
  }
  return length;
}

std::vector<std::string_view> SplitCharacters(std::string_view text) {
  std::vector<std::string_view> characters;
  ForEachCharacter(text, [&](std::string_view ch) { characters.push_back(ch); });
  return characters;
}

std::size_t CountCharacters(std::string_view text) noexcept {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += CharacterLengthAt(text, at)) ++count;
  return count;
}

}  // namespace tsifroslov
