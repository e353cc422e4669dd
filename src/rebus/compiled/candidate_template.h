// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rebus/compiled/shape.h"

namespace tsifroslov::compiled {

// The prepared text in pieces, to write a candidate out without searching for its letters.
class CandidateTemplate {
 public:
  // Appends one character of the prepared text: letter `letter`, or literal bytes when it is -1.
  void Append(int letter, std::string_view text);

  // The text with `digits[j]` in place of letter j.
  std::string Fill(const std::array<int, kMaxLetters>& digits) const;

 private:
  struct Piece {
    int letter = -1;  // a letter index, or -1 for the literal bytes in `text`
    std::string text;
  };
  std::vector<Piece> pieces_;
};

// A prepared rebus taken apart: the candidate template and the two sides' shapes as text,
// letter j written as its shape byte.
struct RebusText {
  CandidateTemplate candidate;
  std::string left;
  std::string right;
};

// Nothing when a character that is not a letter is not a single byte: the evaluator's signs,
// digits and "=" are all ASCII, so only the literal path knows what to do with it.
std::optional<RebusText> SplitRebusText(std::string_view prepared,
                                        std::span<const std::string_view> letters);

}  // namespace tsifroslov::compiled
