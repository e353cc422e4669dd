// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tsifroslov::compiled {

// Whether a check of the walk's blocks still pays for itself in a run: once it has been asked
// kAsks times and has ruled out fewer than one in 16 of those blocks, it is not asked again.
// What it would save is then below what it costs (a block check costs about what two
// candidates do), and below what a clock could tell apart. Only the speed depends on it: a block
// that is not checked is tried candidate by candidate.
class BlockCheckTrial {
 public:
  static constexpr std::uint32_t kAsks = 1024;

  bool Worth() const { return asked_ < kAsks || ruled_out_ * 16 >= asked_; }

  // The check's answer, counted.
  bool Counted(bool may_hold) {
    ++asked_;
    if (!may_hold) ++ruled_out_;
    return may_hold;
  }

 private:
  std::uint32_t asked_ = 0;
  std::uint32_t ruled_out_ = 0;
};

}  // namespace tsifroslov::compiled
