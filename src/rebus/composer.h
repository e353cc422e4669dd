// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "rebus/composer_output.h"
#include "rebus/run_control.h"
#include "rebus/run_outcome.h"

namespace tsifroslov {

// The sign that each decimal digit of the walk's counter places in its gap: " " joins the two
// neighbours; the entries above 6 never reach a line.
inline constexpr std::array<std::string_view, 10> OperatorSigns = {"+", "-", "*", "/", "^",
                                                                   " ", "=", " ", " ", " "};

// One compose run: places every combination of signs between the characters of `word` and
// reports each line that holds exactly one "=". A "=" typed into the word stays fixed. Returns
// how the run ended (see RunOutcome for what a stopped run reports).
RunOutcome ComposeRebuses(const std::string& word, ComposerOutput& output,
                          const RunControl& control = {});

}  // namespace tsifroslov
