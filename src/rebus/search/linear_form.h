// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "rebus/compiled/compiled_rebus.h"

namespace tsifroslov {

// Left minus right of a rebus whose two sides are exact integer sums of numbers, as
// constant + sum of weights[j] * digit_j; whatever the digits, every partial sum stays an exact
// integer below 2^53, so the equation holds exactly when the form vanishes.
struct LinearForm {
  std::int64_t constant = 0;
  std::array<std::int64_t, CompiledRebus::kMaxLetters> weights{};
};

// Nothing unless both sides of `rebus` are linear and stay that small. Reads the form off the
// rebus's own values and leaves every letter at 0.
std::optional<LinearForm> LinearFormOf(CompiledRebus& rebus, std::size_t letters);

}  // namespace tsifroslov
