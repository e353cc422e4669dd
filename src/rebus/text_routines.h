// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evaluator.h"

namespace tsifroslov {

// The one evaluator of the process, used by `EvaluateText`. Whoever starts the program creates
// it before the first evaluation; it is never released.
extern TEvaluator* SharedEvaluator;

// Texts are UTF-8; characters (and positions, which are 1-based) are code points as described
// in utf8.h. Characters are compared exactly: nothing here folds letter case.

// `text` without any occurrence of `sub`, including occurrences that a deletion brings
// together. An empty `sub` leaves the text unchanged.
std::string DeleteAll(std::string_view text, std::string_view sub);

// The characters before (`after` false) or after (`after` true) the first `ch`; the whole text
// when `ch` does not occur.
std::string GetSide(std::string_view text, std::string_view ch, bool after);

// Every occurrence of the character `old_char` replaced by the character `new_char`.
std::string ReplaceChar(std::string_view text, std::string_view old_char,
                        std::string_view new_char);

// The text without spaces, digits, brackets, operator signs and decimal marks ("=" stays).
std::string LettersOf(std::string_view text);

// Each character that is not a space, bracket, operator sign or decimal mark, once, in the
// order of first occurrence (digits and "=" count).
std::string DistinctLetters(std::string_view text);

// The distinct letters of `text` (characters other than spaces, digits, brackets, operator
// signs, decimal marks and "="), each once, in the order of first occurrence, as the text itself
// splits into characters. This is DistinctLetters(DeleteAll(LettersOf(text), "=")) without its
// one trap: removing characters can bring bytes that are not UTF-8 together into a character
// that the text does not hold ("\xD0=\xB0" would give "\xD0\xB0").
std::vector<std::string_view> LetterList(std::string_view text);

// The value that `SharedEvaluator` gives for `text`, whatever its `ErrorCode` says. A failure of
// the outermost sum passes on as `EvaluationFailure`.
double EvaluateText(const std::string& text);

// Whether both sides of the first "=" (an empty side reads "0") evaluate without failure to
// the same double.
bool IsEquality(std::string_view text);

// False when some number (a run between "=", "+", "-", "*", "/", "^", "(", ")" and the ends)
// begins with "0" and has a further character.
bool NoLeadingZeros(std::string_view text);

// Length(text) - p + 1, where p is the position of the reversed `sub` in the reversed text (0
// when absent): the position of the last occurrence of a one-character `sub`.
std::size_t LastPos(std::string_view text, std::string_view sub);

// True unless the text holds exactly one "=".
bool EqualsCountWrong(std::string_view text);

}  // namespace tsifroslov
