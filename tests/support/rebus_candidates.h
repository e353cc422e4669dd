// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rebus/candidate_sides.h"
#include "rebus/exact/exact_equality.h"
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

// Every assignment of distinct digits outside `held` to the first `count` letters, as the walk's
// block over those letters: `visit()` once for each, with the digits in `digits`.
void EachBlockCandidate(std::array<int, 10>& digits, std::size_t count, unsigned held,
                        const auto& visit) {
  if (count == 0) return visit();
  for (int d = 0; d < 10; ++d) {
    if (held & (1u << d)) continue;
    digits[count - 1] = d;
    EachBlockCandidate(digits, count - 1, held | (1u << d), visit);
  }
}

// The first candidate of the walk's block of the `low` lowest letters that the literal path
// holds (under the exact verdict where `exact`), the higher letters' digits those of `counter`
// (digit j of letter j); empty where none does, as for a block rightly ruled out.
inline std::string LiteralSolutionInBlock(const Rebus& rebus, std::int64_t counter, std::size_t low,
                                          bool exact) {
  std::array<int, 10> digits{};
  unsigned held = 0;
  for (std::size_t j = 0; j < rebus.letters.size(); ++j, counter /= 10) {
    digits[j] = static_cast<int>(counter % 10);
    if (j >= low) held |= 1u << digits[j];
  }
  std::string found;
  EachBlockCandidate(digits, low, held, [&] {
    const std::string candidate = LiteralCandidate(rebus, digits);
    const bool holds =
        exact ? IsExactEquality(candidate, EnsureSharedEvaluator()) : IsEquality(candidate);
    if (holds && found.empty()) found = candidate;
  });
  return found;
}

// Doubles compared by their bits, so that 0 and -0 (and every last bit) count; failed sides
// carry zeros on both paths, so they are compared the same way.
inline bool SameBits(const CandidateSides& a, const CandidateSides& b) {
  return a.failed == b.failed &&
         std::bit_cast<std::uint64_t>(a.left) == std::bit_cast<std::uint64_t>(b.left) &&
         std::bit_cast<std::uint64_t>(a.right) == std::bit_cast<std::uint64_t>(b.right);
}

}  // namespace tsifroslov
