// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tsifroslov::cli {

// Notes for a rebus or word that holds characters which a user rarely means as letters: control
// characters (a tab, a CR) and symbols that look like signs ("×", "÷", "·", "−", ":"). They are
// still taken as letters; the notes only say so. One note per distinct character, in order.
std::vector<std::string> LetterNotes(std::string_view text);

}  // namespace tsifroslov::cli
