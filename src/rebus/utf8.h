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

std::vector<std::string_view> SplitCharacters(std::string_view text);

std::size_t CountCharacters(std::string_view text) noexcept;

}  // namespace tsifroslov
