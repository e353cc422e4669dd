// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_text.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "rebus/utf8.h"

namespace tsifroslov::cli {

namespace {

// Whether `text` goes into JSON as it is: valid UTF-8 without a quote, a backslash or a control
// character. Most result lines are, and quoting them directly is several times faster than the
// library's general path.
bool NeedsNoEscape(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = CharacterLengthAt(text, at);
    if (length == 1 && (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\')) return false;
    at += length;
  }
  return true;
}

}  // namespace

std::string JsonString(std::string_view text) {
  if (NeedsNoEscape(text)) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    return quoted += '"';
  }
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace tsifroslov::cli
