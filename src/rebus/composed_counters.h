// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tsifroslov {

// The message with which a compose run of `word` refuses it, if it does: the composer's own
// checks, asked through a run that is stopped before its walk begins.
std::optional<std::string> ComposeRefusal(const std::string& word);

// The counter values of the lines that a compose run of `word` lists, in the run's order,
// without writing the lines; ComposedLines writes a line back from its counter. `word` must pass
// the composer's checks.
class ComposedCounters {
 public:
  explicit ComposedCounters(const std::string& word);

  // The next listed counter; false once the walk is over.
  bool Next(std::int32_t& counter);
  // The gaps of the word's lines, one counter digit each.
  int gaps() const { return gaps_; }

 private:
  std::array<int, 9> digits_{};
  int gaps_ = 0;
  int highest_digit_ = 0;
  int fixed_equals_ = 0;
  bool done_ = false;
};

}  // namespace tsifroslov
