// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tsifroslov {

// Slice `index` of `count` slices of one run.
struct ShardSpec {
  int index = 0;
  int count = 1;
};

// What one slice takes of one word of the list.
struct WordSlice {
  // The composer's refusal of the word.
  std::optional<std::string> refusal;
  // Whether this slice reports the start of the word (its name, or its refusal).
  bool head = false;
  // The listed lines it solves, by their place in the word's list: [first_line, end_line).
  std::int64_t first_line = 0;
  std::int64_t end_line = 0;
  // The expected cost of those lines.
  std::uint64_t cost = 0;
};

// The expected cost of solving a composed line: the candidates of its letters times the work of
// one candidate, which grows with the products, quotients and powers that leave the solver's
// linear shortcut. `counter` digit i is the sign index of gap i.
std::uint64_t ExpectedLineCost(std::size_t letters, std::int32_t counter, int gaps);

// Cuts the run over `words` into `shard.count` slices of about the same expected cost, in
// order: the start of each word and each of its lines goes to the slice in which the middle of
// its cost falls. The slices' outputs, joined in order, are the whole run's output. With
// `first_lines` > 0 the slice keeps only its first that many lines and nothing after them.
std::vector<WordSlice> PlanShard(const std::vector<std::string>& words, ShardSpec shard,
                                 std::int64_t first_lines = 0);

}  // namespace tsifroslov
