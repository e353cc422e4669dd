// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tsifroslov::cli {

// `text` as a JSON string; bytes that are not UTF-8 become U+FFFD, which JSON cannot carry.
std::string JsonString(std::string_view text);

// `value` as the shortest JSON number that reads back as the same double; "null" when it is
// infinite or not a number.
std::string JsonNumber(double value);

}  // namespace tsifroslov::cli
