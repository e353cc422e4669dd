// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

namespace tsifroslov {

// How much of a depth-first search over letters lies behind it, one level a letter: the options
// tried before the current one at each level, as a share of that level's options, within the
// share of the options above. A search whose branches cost about the same is that far through
// its time. Kept by the search as it goes and read only when the race against the walk looks at
// the clock. Only the top levels are kept: below them a share moves by less than 1/5040, and
// the deepest levels, where a search spends its steps, pay nothing but a comparison.
class SearchShare {
 public:
  static constexpr std::size_t kKeptLevels = 4;

  // Level `level` is about to try its options, `options` of them; none is tried yet.
  void Enter(std::size_t level, int options) {
    if (level >= kKeptLevels) return;
    options_[level] = options;
    tried_[level] = 0;
    depth_ = level + 1;
  }
  // The level's next option is taken, after those already tried.
  void Took(std::size_t level) {
    if (level >= kKeptLevels) return;
    ++tried_[level];
    depth_ = level + 1;
  }
  // Every option of the level has been tried: the search is back at the level above.
  void Left(std::size_t level) {
    if (level < kKeptLevels) depth_ = level;
  }

  // The share behind, between 0 and 1.
  double Done() const {
    double done = 0;
    double within = 1;
    for (std::size_t level = 0; level < depth_ && options_[level] > 0; ++level) {
      within /= options_[level];
      // The option under way is not behind yet.
      if (tried_[level] > 0) done += within * (tried_[level] - 1);
    }
    return done;
  }

 private:
  std::array<int, kKeptLevels> options_{};
  std::array<int, kKeptLevels> tried_{};
  std::size_t depth_ = 0;
};

}  // namespace tsifroslov
