// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/candidate_template.h"

#include <algorithm>

#include "rebus/utf8.h"

namespace tsifroslov::compiled {

// Takes a prepared rebus apart in one pass: each character goes into the candidate template and,
// as a shape byte, to the left or right side, so the template keeps the whole text while the sides
// lose the first "=".
void CandidateTemplate::Append(int letter, std::string_view text) {
  if (letter >= 0) {
    // The slot must be recorded before the placeholder is added, while the size is still its
    // position.
    slots_.push_back(
        {static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(letter)});
    text_.push_back('0');
    return;
  }
  text_ += text;
}

std::optional<RebusText> SplitRebusText(std::string_view prepared,
                                        std::span<const std::string_view> letters) {
  RebusText split;
  bool after_equals = false;
  for (const std::string_view ch : SplitCharacters(prepared)) {
    const auto letter = std::find(letters.begin(), letters.end(), ch);
    char shape_byte = 0;
    if (letter != letters.end()) {
      const int index = static_cast<int>(letter - letters.begin());
      split.candidate.Append(index, {});
      shape_byte = static_cast<char>(kFirstLetterByte + index);
    } else {
      if (ch.size() != 1) return std::nullopt;
      split.candidate.Append(-1, ch);
      shape_byte = ch[0];
    }
    // Only the first "=" divides: "A=B=C" gives A and B=C.
    if (shape_byte == '=' && !after_equals) {
      after_equals = true;
    } else {
      (after_equals ? split.right : split.left) += shape_byte;
    }
  }
  // Without "=" the text is compared with itself.
  if (!after_equals) split.right = split.left;
  // An empty side reads "0".
  if (split.left.empty()) split.left.push_back('0');
  // "A=" gets "0" on the right, but its template stays "0=".
  if (split.right.empty()) split.right.push_back('0');
  return split;
}

}  // namespace tsifroslov::compiled
