#pragma once

#include <array>
#include <string>
#include <string_view>

#include "rebus/composer_output.h"
#include "rebus/run_control.h"

namespace tsifroslov {

// The sign that each decimal digit of the walk's counter places in its gap: " " joins the two
// neighbours; the entries above 6 never reach a line.
inline constexpr std::array<std::string_view, 10> OperatorSigns = {"+", "-", "*", "/", "^",
                                                                   " ", "=", " ", " ", " "};

// The word as a compose run reads it: spaces, brackets, operator signs and decimal marks removed.
std::string CleanComposeWord(const std::string& word);

// One compose run: places every combination of signs between the characters of `word` and
// reports each line that holds exactly one "=". A "=" typed into the word stays fixed.
void ComposeRebuses(const std::string& word, ComposerOutput& output,
                    const RunControl& control = {});

}  // namespace tsifroslov
