// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace tsifroslov {

// The assignments of distinct digits to `letters` letters.
inline std::int64_t Arrangements(std::size_t letters) {
  std::int64_t arrangements = 1;
  for (std::size_t j = 0; j < letters; ++j) arrangements *= static_cast<std::int64_t>(10 - j);
  return arrangements;
}

// Whether a search that tries every assignment of distinct digits to `tried` of the rebus's
// `letters` letters, and reads the others off, tries at most a quarter of the walk's candidates.
// Where it tries more, it is slower than the walk, whose candidates cost less than its own and
// whose blocks are often passed over at once (`A/BC+D/EF+G/HI=J`: nine letters tried to read J).
inline bool TriesAQuarterAtMost(std::size_t tried, std::size_t letters) {
  return 4 * Arrangements(tried) <= Arrangements(letters);
}

}  // namespace tsifroslov
