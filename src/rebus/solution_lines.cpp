// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/solution_lines.h"

#include <algorithm>
#include <array>

#include "rebus/text_routines.h"
#include "rebus/utf8.h"

namespace tsifroslov {

namespace {

// Cuts a rebus into pieces, runs of plain text and letter indexes, so that a candidate line can be
// written from a counter and read back into one. The constructor does the cutting once, and the
// object does not change afterwards. AppendLine fills the pieces with digits and CounterOf matches
// a line against them, both taking letter i as the counter's decimal digit i, units first.
constexpr std::size_t kMaxCounterDigits = 10;

}  // namespace

std::string PrepareRebusText(const std::string& text) {
  std::string prepared = DeleteAll(text, " ");
  for (char& byte : prepared) {
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so this test leaves such
    // characters whole.
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
  }
  return prepared;
}

SolutionLines::SolutionLines(const std::string& rebus) {
  const std::string prepared = PrepareRebusText(rebus);
  const std::vector<std::string_view> letters = LetterList(prepared);
  letter_count_ = letters.size();
  ForEachCharacter(prepared, [&](std::string_view character) {
    const auto letter = std::find(letters.begin(), letters.end(), character);
    if (letter != letters.end()) {
      pieces_.push_back({{}, static_cast<int>(letter - letters.begin())});
    } else if (!pieces_.empty() && pieces_.back().letter < 0) {
      // Text joins the text piece before it, so two text pieces never stand side by side.
      pieces_.back().text += character;
    } else {
      pieces_.push_back({std::string(character), -1});
    }
  });
  for (const Piece& piece : pieces_) line_length_ += piece.letter >= 0 ? 1 : piece.text.size();
}

void SolutionLines::AppendLine(std::int64_t counter, std::string& out) const {
  std::array<char, kMaxCounterDigits> digits{};
  for (char& digit : digits) {
    // Places the counter does not reach become 0: counter 21 gives letters 0, 1 and 2 the digits
    // 1, 2 and 0.
    digit = static_cast<char>('0' + counter % 10);
    counter /= 10;
  }
  for (const Piece& piece : pieces_) {
    if (piece.letter >= 0) {
      out += digits[static_cast<std::size_t>(piece.letter)];
    } else {
      out += piece.text;
    }
  }
}

std::string SolutionLines::Line(std::int64_t counter) const {
  std::string line;
  AppendLine(counter, line);
  return line;
}

std::optional<std::int64_t> SolutionLines::CounterOf(std::string_view line) const {
  if (letter_count_ > kMaxCounterDigits) return std::nullopt;
  std::array<int, kMaxCounterDigits> digits{};
  digits.fill(-1);
  std::size_t at = 0;
  for (const Piece& piece : pieces_) {
    if (piece.letter < 0) {
      // Only matched text moves `at`, so it never passes the end of the line, where substr would
      // throw.
      if (!line.substr(at).starts_with(piece.text)) return std::nullopt;
      at += piece.text.size();
      continue;
    }
    if (at >= line.size() || line[at] < '0' || line[at] > '9') return std::nullopt;
    int& digit = digits[static_cast<std::size_t>(piece.letter)];
    // A letter that occurs again must show its first digit; two letters sharing one digit are not
    // refused here.
    if (digit >= 0 && digit != line[at] - '0') return std::nullopt;
    digit = line[at] - '0';
    ++at;
  }
  if (at != line.size()) return std::nullopt;
  std::int64_t counter = 0;
  // From the highest letter down: digits 1 and 2 for letters 0 and 1 give 2 * 10 + 1 = 21.
  for (std::size_t i = letter_count_; i-- > 0;) counter = counter * 10 + std::max(digits[i], 0);
  return counter;
}

}  // namespace tsifroslov
