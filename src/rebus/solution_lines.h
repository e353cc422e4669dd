// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsifroslov {

// The rebus as a solve run reads it: spaces removed, only the Latin capitals made small letters.
std::string PrepareRebusText(const std::string& text);

// The candidate lines of one solve run, written from the counter of their digits the way the
// literal walk writes them (every letter replaced by its digit), so a caller can keep a line as
// its counter.
class SolutionLines {
 public:
  // `rebus` as the run received it.
  explicit SolutionLines(const std::string& rebus);

  std::size_t LetterCount() const { return letter_count_; }
  // The candidate of counter value `counter`: digit i in place of letter i + 1.
  void AppendLine(std::int64_t counter, std::string& out) const;
  std::string Line(std::int64_t counter) const;
  // The length of every candidate: each letter becomes one digit.
  std::size_t LineLength() const { return line_length_; }
  // The counter value whose candidate is exactly `line`, if there is one.
  std::optional<std::int64_t> CounterOf(std::string_view line) const;

 private:
  // Text between the letters, or a letter (its index in the letter list).
  struct Piece {
    std::string text;
    int letter = -1;
  };
  std::vector<Piece> pieces_;
  std::size_t letter_count_ = 0;
  std::size_t line_length_ = 0;
};

}  // namespace tsifroslov
