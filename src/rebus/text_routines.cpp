// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/text_routines.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

#include "evaluator/evaluation_failure.h"
#include "rebus/utf8.h"

namespace tsifroslov {

TEvaluator* SharedEvaluator = nullptr;

TEvaluator& EnsureSharedEvaluator() {
  if (SharedEvaluator == nullptr) SharedEvaluator = new TEvaluator;
  return *SharedEvaluator;
}

namespace {

// The byte offset of the first character equal to `ch`, or npos.
std::size_t FindCharacter(std::string_view text, std::string_view ch) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLengthAt(text, at);
    if (text.substr(at, length) == ch) return at;
    at += length;
  }
  return std::string_view::npos;
}

// The signs named here are all ASCII, and an ASCII byte is always a whole character, so these
// filters may work byte by byte.
std::string WithoutBytes(std::string_view text, std::string_view removed) {
  std::string result;
  result.reserve(text.size());
  for (const char byte : text) {
    if (removed.find(byte) == std::string_view::npos) result += byte;
  }
  return result;
}

// Spaces, digits, brackets, operator signs and decimal marks: with "=", every character that
// is not a letter of a rebus.
constexpr std::string_view kSignsAndDigits = " 0123456789()+-*/^.,";

// One side of the first "="; an empty side reads "0".
std::string SideOf(std::string_view text, bool after) {
  std::string side = GetSide(text, "=", after);
  return side.empty() ? std::string(1, '0') : side;
}

}  // namespace

std::string DeleteAll(std::string_view text, std::string_view sub) {
  if (sub.empty()) return std::string(text);
  const std::vector<std::string_view> pattern = SplitCharacters(sub);

  std::string result;
  result.reserve(text.size());
  if (pattern.size() == 1) {
    ForEachCharacter(text, [&](std::string_view ch) {
      if (ch != sub) result += ch;
    });
    return result;
  }

  // The kept characters never hold an occurrence, so the first occurrence of the text is the
  // first one to appear at the end of the kept ones (all occurrences have the same length);
  // dropping it there is deleting it and searching again from the start.
  std::vector<std::string_view> kept;
  ForEachCharacter(text, [&](std::string_view ch) {
    kept.push_back(ch);
    if (kept.size() >= pattern.size() &&
        std::equal(pattern.begin(), pattern.end(),
                   kept.end() - static_cast<std::ptrdiff_t>(pattern.size()))) {
      kept.resize(kept.size() - pattern.size());
    }
  });
  for (const std::string_view ch : kept) result += ch;
  return result;
}

std::string GetSide(std::string_view text, std::string_view ch, bool after) {
  const std::size_t at = FindCharacter(text, ch);
  if (at == std::string_view::npos) return std::string(text);
  return std::string(after ? text.substr(at + ch.size()) : text.substr(0, at));
}

std::string ReplaceChar(std::string_view text, std::string_view old_char,
                        std::string_view new_char) {
  std::string result;
  result.reserve(text.size());
  ForEachCharacter(text, [&](std::string_view ch) { result += ch == old_char ? new_char : ch; });
  return result;
}

std::string LettersOf(std::string_view text) { return WithoutBytes(text, kSignsAndDigits); }

std::string DistinctLetters(std::string_view text) {
  const std::string candidates = WithoutBytes(text, " ()+-*/^.,");
  std::string result;
  // One-byte characters (ASCII and invalid bytes) are told apart by their byte alone.
  std::array<bool, 256> seen_byte{};
  std::unordered_set<std::string_view> seen_longer;
  ForEachCharacter(candidates, [&](std::string_view ch) {
    bool first = false;
    if (ch.size() == 1) {
      bool& seen = seen_byte[static_cast<unsigned char>(ch[0])];
      first = !seen;
      seen = true;
    } else {
      first = seen_longer.insert(ch).second;
    }
    if (first) result += ch;
  });
  return result;
}

std::vector<std::string_view> LetterList(std::string_view text) {
  std::vector<std::string_view> letters;
  std::unordered_set<std::string_view> seen;
  ForEachCharacter(text, [&](std::string_view ch) {
    const bool is_sign =
        ch == "=" || (ch.size() == 1 && kSignsAndDigits.find(ch[0]) != std::string_view::npos);
    if (!is_sign && seen.insert(ch).second) letters.push_back(ch);
  });
  return letters;
}

double EvaluateText(const std::string& text, TEvaluator& evaluator) {
  evaluator.Expression = text;
  return evaluator.Calculate();
}

double EvaluateText(const std::string& text) { return EvaluateText(text, EnsureSharedEvaluator()); }

CandidateSides LiteralSides(std::string_view text, TEvaluator& evaluator) {
  // A side that fails has no value: comparing the fallback value that the evaluator returns
  // would report a failure as a solution.
  const auto evaluate = [&evaluator](const std::string& side, double& value) {
    try {
      value = EvaluateText(side, evaluator);
    } catch (const EvaluationFailure&) {
      return false;
    }
    return evaluator.ErrorCode == ERR_NONE;
  };
  CandidateSides sides;
  if (!evaluate(SideOf(text, false), sides.left) || !evaluate(SideOf(text, true), sides.right)) {
    return {true, 0, 0};
  }
  return sides;
}

bool IsEquality(std::string_view text, TEvaluator& evaluator) {
  const CandidateSides sides = LiteralSides(text, evaluator);
  return !sides.failed && sides.left == sides.right;
}

bool IsEquality(std::string_view text) { return IsEquality(text, EnsureSharedEvaluator()); }

bool NoLeadingZeros(std::string_view text) {
  std::string marked = "+";
  marked += text;
  marked += '+';
  for (char& byte : marked) {
    if (std::string_view("=-*/^()").find(byte) != std::string_view::npos) byte = '+';
  }
  for (std::size_t i = 1; i + 1 < marked.size(); ++i) {
    if (marked[i] == '0' && marked[i - 1] == '+' && marked[i + 1] != '+') return false;
  }
  return true;
}

std::size_t LastPos(std::string_view text, std::string_view sub) {
  const std::vector<std::string_view> characters = SplitCharacters(text);
  const std::vector<std::string_view> pattern = SplitCharacters(sub);
  const std::size_t n = characters.size();
  const std::size_t m = pattern.size();
  // The reversed search finds the occurrence that ends last and gives the position of its last
  // character; absent (or empty) it gives Length(text) + 1.
  if (m > 0) {
    for (std::size_t end = n; end >= m; --end) {
      if (std::equal(pattern.begin(), pattern.end(),
                     characters.begin() + static_cast<std::ptrdiff_t>(end - m)))
        return end;
    }
  }
  return n + 1;
}

bool EqualsCountWrong(std::string_view text) {
  const std::size_t first = FindCharacter(text, "=");
  if (first == std::string_view::npos) return true;
  return LastPos(text, "=") != CountCharacters(text.substr(0, first)) + 1;
}

}  // namespace tsifroslov
