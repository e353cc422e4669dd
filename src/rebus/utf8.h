// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tsifroslov {

// A character is one Unicode code point in UTF-8. A byte that does not begin a valid sequence
// (a stray continuation byte, an overlong or truncated sequence, a surrogate, a value beyond
// U+10FFFF) is a character of its own, so any text splits into characters and joins back to the
// same bytes.

// The byte length (1 to 4) of the character that starts at `at`; `at` < text.size().
std::size_t CharacterLengthAt(std::string_view text, std::size_t at) noexcept;

// Calls `visit` with each character of `text` in order.
template <typename Visit>
void ForEachCharacter(std::string_view text, Visit visit) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLengthAt(text, at);
    visit(text.substr(at, length));
    at += length;
  }
}

std::vector<std::string_view> SplitCharacters(std::string_view text);

std::size_t CountCharacters(std::string_view text) noexcept;

}  // namespace tsifroslov
