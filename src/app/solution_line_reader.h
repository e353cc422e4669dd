// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "rebus/solution_lines.h"

namespace tsifroslov {

// Reads the counter of a solve run's line from the fixed places of its digits. Every line of a
// run has the same bytes except where a letter's digit stands, so the places are found once, by
// the run's own line writing, and a line is then checked eight bytes at a time: what
// `SolutionLines::CounterOf` answers, at a fraction of its cost, for the millions of lines a run
// may list.
class SolutionLineReader {
 public:
  explicit SolutionLineReader(const SolutionLines& lines);

  // The counter whose line is exactly `line`, if there is one.
  std::optional<std::int64_t> CounterOf(std::string_view line) const;

 private:
  std::size_t length_ = 0;
  // Where the line's words of eight bytes begin: one every eight bytes, and the last one ending
  // with the line (a shorter line is one word padded with zero bytes).
  std::vector<std::size_t> offsets_;
  // Those words of the line of counter 0 (every digit a '0').
  std::vector<std::uint64_t> zero_words_;
  // 0xFF in the bytes where a digit stands, 0 elsewhere.
  std::vector<std::uint64_t> digit_masks_;
  // Where each letter's digit first stands.
  std::vector<std::size_t> first_places_;
  // Each later place of a letter with its first place: the two bytes must be the same.
  std::vector<std::pair<std::size_t, std::size_t>> repeats_;
  // False for a run of more letters than a counter holds: no line is read.
  bool readable_ = false;
};

}  // namespace tsifroslov
