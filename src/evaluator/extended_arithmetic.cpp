// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluator/extended_arithmetic.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace tsifroslov::extended {

Extended Power(Extended base, Extended exponent) {
  if (exponent == 0) return 1;
  if (base == 0 && exponent > 0) return 0;
  // Whole exponents by squaring. Wholeness is tested by rounding through 2^63 and the count is
  // taken through double: truncating a long double directly switches the x87 rounding mode
  // twice, which cost more than the squarings.
  const Extended magnitude = std::fabs(exponent);
  if (magnitude <= 2147483647.0L && (magnitude + 0x1p63L) - 0x1p63L == magnitude) {
    auto n = static_cast<std::uint32_t>(static_cast<double>(magnitude));
    Extended result = 1;
    Extended running = base;
    for (;;) {
      if (n & 1u) result = Multiply(result, running);
      n >>= 1;
      if (n == 0) break;
      running = Multiply(running, running);
    }
    return exponent < 0 ? Divide(1, result) : result;
  }
  if (base < 0) Fail(FailureKind::InvalidOperation);
  return Exp(Multiply(exponent, Ln(base)));
}

Extended ParseDecimal(std::string_view digits) {
  // from_chars reads "." whatever the user's locale says, so the comma is rewritten to it.
  std::string text;
  text.reserve(digits.size() + 1);
  bool comma_seen = false;
  for (const char c : digits) {
    if (c >= '0' && c <= '9') {
      text.push_back(c);
    } else if (c == ',' && !comma_seen) {
      comma_seen = true;
      text.push_back('.');
    } else {
      Fail(FailureKind::Other);
    }
  }
  if (text.empty() || text == ".") Fail(FailureKind::Other);
  Extended value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) Fail(FailureKind::Other);
  if (error == std::errc::result_out_of_range) {
    // Beyond the range is a failure; below it the number silently becomes 0.
    const bool has_whole_part = text.find_first_of("123456789") < text.find('.');
    if (has_whole_part) Fail(FailureKind::Other);
    return 0;
  }
  if (error != std::errc()) Fail(FailureKind::Other);
  return value;
}

}  // namespace tsifroslov::extended
