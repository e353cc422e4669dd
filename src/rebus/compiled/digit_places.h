// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "rebus/compiled/shape.h"

namespace tsifroslov::compiled {

// A table kept by the digits of a term's letters, at most N of them: the k-th letter, lowest
// first, stands at place 10^k of the index. Sets the letters and places (the unused ones stay
// letter 0 at place 0, which add nothing) and gives the table's size.
template <std::size_t N>
std::size_t LayOutDigitPlaces(std::uint32_t letters, std::array<int, N>& index_letters,
                              std::array<std::size_t, N>& places) {
  std::size_t size = 1;
  std::size_t k = 0;
  for (int j = 0; j < static_cast<int>(kMaxLetters); ++j) {
    if ((letters & (std::uint32_t{1} << j)) == 0) continue;
    index_letters[k] = j;
    places[k++] = size;
    size *= 10;
  }
  return size;
}

// The index of these digits in a table laid out by `LayOutDigitPlaces`.
template <std::size_t N>
std::size_t DigitPlacesIndex(const std::array<int, N>& index_letters,
                             const std::array<std::size_t, N>& places,
                             const std::array<int, kMaxLetters>& digits) {
  std::size_t index = 0;
  for (std::size_t k = 0; k < N; ++k) {
    index +=
        places[k] * static_cast<std::size_t>(digits[static_cast<std::size_t>(index_letters[k])]);
  }
  return index;
}

}  // namespace tsifroslov::compiled
