// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/solution_letters.h"

#include <algorithm>

#include "rebus/text_routines.h"
#include "rebus/utf8.h"

namespace tsifroslov::cli {

std::vector<std::pair<std::string_view, char>> SolutionLetters(std::string_view prepared,
                                                               std::string_view solution) {
  std::vector<std::pair<std::string_view, char>> digits;
  // A letter keeps '?' when the solution ends before reaching it.
  for (const std::string_view letter : LetterList(prepared)) digits.emplace_back(letter, '?');
  std::size_t at = 0;
  ForEachCharacter(prepared, [&](std::string_view character) {
    const auto letter = std::find_if(digits.begin(), digits.end(),
                                     [&](const auto& entry) { return entry.first == character; });
    if (letter == digits.end()) {
      // Other characters stand unchanged in the solution, so their whole byte length is skipped,
      // while a letter of any length takes one byte there. With "я+я=2" and "1+1=2", я reads index
      // 0, then 2.
      at += character.size();
    } else if (at < solution.size()) {
      letter->second = solution[at++];
    }
  });
  return digits;
}

}  // namespace tsifroslov::cli
