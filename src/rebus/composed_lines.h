// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsifroslov {

// The sign indices of the walk's counter digits that a line can hold.
inline constexpr int kJoinDigit = 5;
inline constexpr int kEqualsDigit = 6;

// What a compose run places its signs between: one element per character of the cleaned word,
// with a typed "=" glued to its neighbours so that it is no gap.
struct ComposeLayout {
  std::vector<std::string> elements;  // elements.size() - 1 gaps
  int highest_digit = kEqualsDigit;   // a sign index above it drops the counter value
};

// The word without spaces, brackets, operator signs and decimal marks.
std::string CleanWord(const std::string& word);

ComposeLayout MakeLayout(const std::vector<std::string_view>& characters);

// Appends to `line` the elements with the signs of `gap_digits` (one per gap) between them.
void WriteComposedLine(const ComposeLayout& layout, const int* gap_digits, std::string& line);

// The lines of one compose run, written back from their counter values the way the run writes
// them, so a caller can keep a line as its counter.
class ComposedLines {
 public:
  // `word` as the run received it.
  explicit ComposedLines(const std::string& word);

  // The line of counter value `counter` (digit i is the sign index of gap i).
  void AppendLine(std::int32_t counter, std::string& out) const;
  std::string Line(std::int32_t counter) const;
  // Line(counter).size(), without writing the line.
  std::size_t LineLength(std::int32_t counter) const;
  // The counter value whose line is exactly `line`, if there is one.
  std::optional<std::int32_t> CounterOf(std::string_view line) const;

 private:
  ComposeLayout layout_;
  std::size_t element_bytes_ = 0;
};

}  // namespace tsifroslov
