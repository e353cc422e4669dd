// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "rebus/compiled/compiled_rebus.h"

namespace tsifroslov {

// What the leading-zero rule asks of a rebus's digits.
struct LeadingZeroLetters {
  // A written digit leads a number with 0, so the rule refuses every candidate.
  bool refuses_all = false;
  // Bit j: letter j stands where a 0 would lead a number, so it may not be 0.
  std::uint16_t nonzero = 0;
};

// Found with `NoLeadingZeros` itself: a candidate is refused exactly when some 0 stands first in
// a number longer than one character, and where a character stands does not depend on the
// digits; so a letter that is refused as the only 0 among ones is refused as 0 in every
// candidate. Leaves every letter at 0.
LeadingZeroLetters FindLeadingZeroLetters(CompiledRebus& rebus, std::size_t letters);

}  // namespace tsifroslov
