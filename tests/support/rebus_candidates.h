#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evaluator/evaluation_failure.h"
#include "evaluator/evaluator.h"
#include "rebus/compiled/compiled_rebus.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

// A rebus under test: its prepared text and letters as the solver makes them.
struct Rebus {
  std::string text;
  std::vector<std::string_view> letters;  // views into `text`, as the solver takes them

  explicit Rebus(std::string prepared) : text(std::move(prepared)), letters(LetterList(text)) {}
  Rebus(const Rebus&) = delete;
  Rebus& operator=(const Rebus&) = delete;
};

// The candidate the literal path builds: the text with each letter replaced by its digit.
inline std::string LiteralCandidate(const Rebus& rebus, const std::array<int, 10>& digits) {
  std::string candidate = rebus.text;
  for (std::size_t j = 0; j < rebus.letters.size(); ++j) {
    const char digit = static_cast<char>('0' + digits[j]);
    candidate = ReplaceChar(candidate, rebus.letters[j], std::string_view(&digit, 1));
  }
  return candidate;
}

// What the literal path computes for a filled-in equation, side by side: `IsEquality`'s steps
// with the values kept.
inline CandidateSides LiteralSides(const std::string& candidate) {
  const auto evaluate = [](std::string side, double& value) {
    if (side.empty()) side.push_back('0');
    try {
      value = EvaluateText(side);
    } catch (const EvaluationFailure&) {
      return false;
    }
    return SharedEvaluator->ErrorCode == ERR_NONE;
  };
  CandidateSides sides;
  if (!evaluate(GetSide(candidate, "=", false), sides.left) ||
      !evaluate(GetSide(candidate, "=", true), sides.right)) {
    return {true, 0, 0};
  }
  return sides;
}

// Doubles compared by their bits, so that 0 and -0 (and every last bit) count; failed sides
// carry zeros on both paths, so they are compared the same way.
inline bool SameBits(const CandidateSides& a, const CandidateSides& b) {
  return a.failed == b.failed &&
         std::bit_cast<std::uint64_t>(a.left) == std::bit_cast<std::uint64_t>(b.left) &&
         std::bit_cast<std::uint64_t>(a.right) == std::bit_cast<std::uint64_t>(b.right);
}

}  // namespace tsifroslov
