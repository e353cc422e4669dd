// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace tsifroslov {

// The message that refuses a prepared rebus with `letter_count` distinct letters, or an empty
// text when it passes: one "=", at least one letter, at most ten distinct letters.
std::string RebusRefusal(const std::string& prepared, std::size_t letter_count);

}  // namespace tsifroslov
