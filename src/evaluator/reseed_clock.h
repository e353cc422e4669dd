// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tsifroslov {

// A high-resolution counter: every evaluation level sets `RandomSeed` to its low 32 bits.
using ReseedClock = std::uint64_t (*)();

// Replaces the counter, so that a test can see every reseed and know its value. Null restores
// the steady clock.
void SetReseedClock(ReseedClock clock) noexcept;

// Reads the counter once and keeps its low 32 bits.
std::uint32_t ReadReseedBits();

}  // namespace tsifroslov
