// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rebus/compiled/shape.h"

namespace tsifroslov::compiled {

// The prepared text with a byte for each letter, to write a candidate out without searching for
// its letters: a copy with each letter's byte set to its digit.
class CandidateTemplate {
 public:
  // Appends one character of the prepared text: letter `letter`, or literal bytes when it is -1.
  void Append(int letter, std::string_view text);

  // The text with `digits[j]` in place of letter j.
  std::string Fill(const std::array<int, kMaxLetters>& digits) const {
    std::string text;
    FillInto(digits, text);
    return text;
  }
  // The same in `text`, whose memory is reused: a run with millions of lines writes each into
  // one buffer.
  void FillInto(const std::array<int, kMaxLetters>& digits, std::string& text) const {
    text.assign(text_);
    for (const Slot& slot : slots_) {
      text[slot.position] = static_cast<char>('0' + digits[slot.letter]);
    }
  }

 private:
  struct Slot {
    std::uint32_t position = 0;  // in `text_`
    std::uint32_t letter = 0;
  };
  // Every letter written as "0".
  std::string text_;
  std::vector<Slot> slots_;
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
