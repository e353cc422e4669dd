// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace tsifroslov {

// The lowest letters that the walks (digit_walk.h, search/sparse_walk.h) try as one block below
// each point of their top letters: all of them where a rebus has fewer.
inline constexpr std::size_t kWalkBlockLetters = 3;

}  // namespace tsifroslov
