// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/candidate_sides.h"

namespace tsifroslov {

// The one evaluator of the process, behind `EvaluateText` and `IsEquality` as they are named
// here. `EnsureSharedEvaluator` creates it on first use (the window calls it at start-up); it
// is never released. Runs receive the evaluator they use instead, so that nothing below the
// window depends on this one.
extern TEvaluator* SharedEvaluator;
TEvaluator& EnsureSharedEvaluator();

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

// The value that `evaluator` (by default the shared one) gives for `text`, whatever its
// `ErrorCode` says. A failure of the outermost sum passes on as `EvaluationFailure`.
double EvaluateText(const std::string& text, TEvaluator& evaluator);
double EvaluateText(const std::string& text);

// The two sides of the first "=" (an empty side reads "0") as `evaluator` computes them; a side
// that ends with an error code or a failure fails both, and the right side is not evaluated
// after a failed left one.
CandidateSides LiteralSides(std::string_view text, TEvaluator& evaluator);

// Whether both sides of the first "=" evaluate without failure to the same double: what
// `LiteralSides` computes, compared.
bool IsEquality(std::string_view text, TEvaluator& evaluator);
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
