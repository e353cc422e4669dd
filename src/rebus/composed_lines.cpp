// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/composed_lines.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "rebus/composer.h"
#include "rebus/text_routines.h"
#include "rebus/utf8.h"

namespace tsifroslov {

namespace {

// A counter has at most 9 gap digits (it is a signed 32-bit value).
constexpr int kMaxGapDigits = 9;

}  // namespace

std::string CleanWord(const std::string& word) {
  std::string cleaned = DeleteAll(word, " ");
  for (std::string_view sign : {"(", ")", "+", "-", "*", "/", "^", ".", ","}) {
    cleaned = DeleteAll(cleaned, sign);
  }
  return cleaned;
}

ComposeLayout MakeLayout(const std::vector<std::string_view>& characters) {
  ComposeLayout layout;
  const auto equals = std::find(characters.begin(), characters.end(), std::string_view("="));
  const bool fixed_equals = equals != characters.begin() && equals != characters.end();
  for (auto it = characters.begin(); it != characters.end(); ++it) {
    if (fixed_equals && (it == equals || it == equals + 1)) {
      layout.elements.back().append(*it);
    } else {
      layout.elements.emplace_back(*it);
    }
  }
  if (fixed_equals) layout.highest_digit = kJoinDigit;
  return layout;
}

void WriteComposedLine(const ComposeLayout& layout, const int* gap_digits, std::string& line) {
  // No element holds a space, so leaving out the joining sign is the same as removing it.
  line += layout.elements[0];
  for (std::size_t i = 0; i + 1 < layout.elements.size(); ++i) {
    if (gap_digits[i] != kJoinDigit) line += OperatorSigns[static_cast<std::size_t>(gap_digits[i])];
    line += layout.elements[i + 1];
  }
}

ComposedLines::ComposedLines(const std::string& word)
    : layout_(MakeLayout(SplitCharacters(CleanWord(word)))) {
  for (const std::string& element : layout_.elements) element_bytes_ += element.size();
}

std::size_t ComposedLines::LineLength(std::int32_t counter) const {
  // Every sign but the joining one is one byte.
  std::size_t length = element_bytes_;
  for (std::size_t gap = 0; gap + 1 < layout_.elements.size(); ++gap, counter /= 10) {
    if (counter % 10 != kJoinDigit) ++length;
  }
  return length;
}

void ComposedLines::AppendLine(std::int32_t counter, std::string& out) const {
  std::array<int, kMaxGapDigits> digits{};
  for (int& digit : digits) {
    digit = counter % 10;
    counter /= 10;
  }
  WriteComposedLine(layout_, digits.data(), out);
}

std::string ComposedLines::Line(std::int32_t counter) const {
  std::string line;
  AppendLine(counter, line);
  return line;
}

std::optional<std::int32_t> ComposedLines::CounterOf(std::string_view line) const {
  const std::size_t gaps = layout_.elements.empty() ? 0 : layout_.elements.size() - 1;
  if (layout_.elements.empty() || gaps > kMaxGapDigits || !line.starts_with(layout_.elements[0])) {
    return std::nullopt;
  }
  std::size_t at = layout_.elements[0].size();
  std::int32_t counter = 0;
  std::int32_t weight = 1;
  for (std::size_t gap = 0; gap < gaps; ++gap) {
    const std::string& next = layout_.elements[gap + 1];
    int digit = kJoinDigit;
    // A sign stands in the gap unless the next element itself begins here; only a lone "="
    // element can begin with a sign, and a line that holds it has no "=" of its own.
    if (at < line.size() && !line.substr(at).starts_with(next)) {
      const auto sign = std::find(OperatorSigns.begin(), OperatorSigns.begin() + kEqualsDigit + 1,
                                  line.substr(at, 1));
      if (sign == OperatorSigns.begin() + kEqualsDigit + 1 ||
          sign - OperatorSigns.begin() == kJoinDigit) {
        return std::nullopt;
      }
      digit = static_cast<int>(sign - OperatorSigns.begin());
      ++at;
    }
    if (!line.substr(at).starts_with(next)) return std::nullopt;
    at += next.size();
    counter += digit * weight;
    weight *= 10;
  }
  // Every byte was matched against an element or the sign of its digit, in the order Line
  // writes them, so Line(counter) is this line byte for byte.
  if (at != line.size()) return std::nullopt;
  return counter;
}

}  // namespace tsifroslov
