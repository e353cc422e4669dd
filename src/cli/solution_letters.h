// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tsifroslov::cli {

// The digit of each letter in a solution, in the order in which the letters first occur in the
// prepared rebus; a solution is the prepared rebus with each letter replaced by its digit.
std::vector<std::pair<std::string_view, char>> SolutionLetters(std::string_view prepared,
                                                               std::string_view solution);

}  // namespace tsifroslov::cli
