// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "rebus/compiled/compiled_rebus.h"

namespace tsifroslov {

// The digits each letter may take in a search: every digit, less 0 for a letter that the
// leading-zero rule refuses at 0, and a single digit for a letter that a slice of the counter
// range fixes (that digit is then taken from every other letter). Bit d of `allowed[j]`: letter
// j may be d.
struct DigitChoices {
  static constexpr std::uint16_t kAllDigits = (1u << 10) - 1;

  std::array<std::uint16_t, CompiledRebus::kMaxLetters> allowed{};

  // Every digit for each of `letters` letters, but 0 for those of `nonzero_letters` (bit j for
  // letter j).
  static DigitChoices Free(std::size_t letters, std::uint16_t nonzero_letters) {
    DigitChoices choices;
    for (std::size_t j = 0; j < letters; ++j) {
      choices.allowed[j] = (nonzero_letters >> j) & 1 ? kAllDigits & ~1u : kAllDigits;
    }
    return choices;
  }

  // The same with `letter` fixed at `digit`, which the letter must allow.
  DigitChoices Fixed(std::size_t letter, int digit) const {
    DigitChoices choices = *this;
    const auto bit = static_cast<std::uint16_t>(1u << digit);
    for (std::uint16_t& digits : choices.allowed) digits &= static_cast<std::uint16_t>(~bit);
    choices.allowed[letter] = bit;
    return choices;
  }
};

}  // namespace tsifroslov
