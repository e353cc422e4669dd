// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/leading_zero_letters.h"

#include "rebus/text_routines.h"

namespace tsifroslov {

// Makes each letter in turn the only 0 among ones and records those whose text NoLeadingZeros then
// refuses.
LeadingZeroLetters FindLeadingZeroLetters(CompiledRebus& rebus, std::size_t letters) {
  LeadingZeroLetters rule;
  for (std::size_t j = 0; j < letters; ++j) rebus.Assign(j, 1);
  // No letter is 0 here, so a refusal comes from a written digit and testing letters is pointless.
  if (!NoLeadingZeros(rebus.CandidateText())) {
    rule.refuses_all = true;
  } else {
    for (std::size_t j = 0; j < letters; ++j) {
      rebus.Assign(j, 0);
      if (!NoLeadingZeros(rebus.CandidateText()))
        rule.nonzero |= static_cast<std::uint16_t>(1u << j);
      rebus.Assign(j, 1);
    }
  }
  for (std::size_t j = 0; j < letters; ++j) rebus.Assign(j, 0);
  return rule;
}

}  // namespace tsifroslov
