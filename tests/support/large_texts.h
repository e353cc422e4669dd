// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace tsifroslov {

// The size of the texts that test an entry point far beyond any typed input.
constexpr std::size_t kMegabytes = 4 << 20;

inline std::string Repeat(const std::string& piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

}  // namespace tsifroslov
