// SPDX-License-Identifier: GPL-3.0-or-later
// JSON strings and numbers of the command line against the JSON library itself.

#include "cli/json_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace tsifroslov::cli {
namespace {

// Holds JsonString to the exact bytes of the library's own dump, broken UTF-8 included, and reads
// the text of JsonNumber back through the library's parser.
TEST(JsonStringTest, WritesWhatTheLibraryWrites) {
  for (const std::string& text : std::initializer_list<std::string>{
           "", "a+b=c", "А=Б+В", "say \"hi\"", "back\\slash", "tab\there", std::string("nul\0x", 5),
           "\x7F", "\xFF\xD0", "\xD0", "ok\xE2\x82", "\xF0\x9F\x98\x80", "\xED\xA0\x80 surrogate",
           "\xC0\xAF overlong", "\xC2\x85 next line"}) {
    // The arguments ask for one line with non-ASCII text left unescaped. The replace handler
    // writes U+FFFD for invalid bytes, where the default would throw.
    const std::string library =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    EXPECT_EQ(JsonString(text), library) << testing::PrintToString(text);
  }
}

TEST(JsonNumberTest, ReadsBackAsTheSameDouble) {
  for (const double value : {0.0, -0.0, 0.1 + 0.2, 1e308, 5e-324, -7.0, 123456789012345678.0}) {
    const std::string text = JsonNumber(value);
    EXPECT_EQ(nlohmann::json::parse(text).get<double>(), value) << text;
  }
  // JSON has no notation for infinity or NaN.
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
}

}  // namespace
}  // namespace tsifroslov::cli
