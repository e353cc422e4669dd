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
  std::optional<std::int64_t> CounterOf(std::string_view line) const {
    const std::int64_t counter = Read(line);
    if (counter < 0) return std::nullopt;
    return counter;
  }

 private:
  // The counter, or -1 (returned in a register: this runs once for every line of a run).
  std::int64_t Read(std::string_view line) const;

  // Eight bytes of a line, from `offset`.
  struct Word {
    std::size_t offset = 0;
    // The bytes of the line of counter 0 (every digit a '0').
    std::uint64_t zeros = 0;
    // 0xFF in the bytes where a digit stands, 0 elsewhere.
    std::uint64_t digits = 0;
  };

  std::size_t length_ = 0;
  // One word every eight bytes and the last one ending with the line (it may overlap the one
  // before); a line shorter than eight bytes is one word padded with zero bytes.
  std::vector<Word> words_;
  // Where each letter's digit first stands.
  std::vector<std::uint32_t> first_places_;
  // Each later place of a letter with its first place: the two bytes must be the same.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> repeats_;
  // False for a run of more letters than a counter holds, or of lines too long to index: no
  // line is read.
  bool readable_ = false;
};

}  // namespace tsifroslov
