// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/shape.h"

namespace tsifroslov::compiled {

// Gathers the letters a term reads by joining the masks of its factors; the overload for a primary
// goes back through this one for each term of a group's sum, and the recursion ends because an
// inner sum never holds an outer one.
std::uint32_t LettersOf(const Shape& shape, Range term) {
  std::uint32_t letters = 0;
  for (int f = 0; f < term.count; ++f) {
    const Factor& factor = At(shape.factors, term.first + f);
    letters |= LettersOf(shape, factor.base);
    if (factor.has_exponent) letters |= LettersOf(shape, factor.exponent);
  }
  return letters;
}

std::uint32_t LettersOf(const Shape& shape, Primary primary) {
  std::uint32_t letters = 0;
  if (primary.is_group) {
    const Range sum = At(shape.sums, primary.index);
    for (int t = 0; t < sum.count; ++t) letters |= LettersOf(shape, shape.TermOf(sum, t));
    return letters;
  }
  // Written digits and the comma set no bit, and a repeated letter sets its bit once: bytes 1 and
  // 3 give bits 0 and 2, a mask of 5.
  for (const char c : At(shape.numbers, primary.index).text) {
    if (IsLetterByte(c)) letters |= std::uint32_t{1} << LetterOfByte(c);
  }
  return letters;
}

}  // namespace tsifroslov::compiled
