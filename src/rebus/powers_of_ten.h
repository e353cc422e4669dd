// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

namespace tsifroslov {

// 10^0 ... 10^(count - 1) as `Number`s, each the one before times ten; the caller picks a type
// in which every entry is exact.
template <typename Number, std::size_t count>
constexpr std::array<Number, count> PowersOfTen() {
  std::array<Number, count> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < count; ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}

}  // namespace tsifroslov
