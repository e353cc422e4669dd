// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace tsifroslov {

// A rebus has at most ten distinct letters: each stands for a different decimal digit.
inline constexpr std::size_t kLetterLimit = 10;

}  // namespace tsifroslov
