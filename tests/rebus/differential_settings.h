// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <string>

namespace tsifroslov {

// How many random cases a differential test tries: `fallback` in CI, or the number in the
// environment variable TSIFROSLOV_DIFFERENTIAL_ITERATIONS for a longer run.
inline int DifferentialIterations(int fallback) {
  const char* setting = std::getenv("TSIFROSLOV_DIFFERENTIAL_ITERATIONS");
  if (setting == nullptr) return fallback;
  const int value = std::atoi(setting);
  return value > 0 ? value : fallback;
}

// True when a longer run was asked for.
inline bool LongDifferentialRun() {
  return std::getenv("TSIFROSLOV_DIFFERENTIAL_ITERATIONS") != nullptr;
}

// Where the generator of the random cases starts: fixed, or TSIFROSLOV_DIFFERENTIAL_RANDOM_START.
inline unsigned DifferentialRandomStart() {
  const char* setting = std::getenv("TSIFROSLOV_DIFFERENTIAL_RANDOM_START");
  return setting == nullptr ? 20261218u : static_cast<unsigned>(std::strtoul(setting, nullptr, 10));
}

}  // namespace tsifroslov
