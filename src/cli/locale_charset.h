// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace tsifroslov::cli {

// The character set of the user's locale, which the arguments and standard input arrive in and
// the output goes back in; the engine works in UTF-8. UTF-8 locales and the C locale (which
// passes bytes through) need no conversion.
class LocaleCharset {
 public:
  // Takes the character set of the environment's locale (LC_ALL, LC_CTYPE, LANG), loading
  // that part of the locale only when its name does not show that it needs no conversion.
  LocaleCharset();
  ~LocaleCharset();
  LocaleCharset(const LocaleCharset&) = delete;
  LocaleCharset& operator=(const LocaleCharset&) = delete;

  bool converts() const { return to_utf8_ != kNone; }
  // A byte that the locale's set does not define comes through as that byte alone.
  std::string ToUtf8(std::string_view text) const;
  // A character that the locale's set lacks becomes "?"; a byte that is not UTF-8 goes back as
  // it came.
  std::string FromUtf8(std::string_view text) const;

 private:
  // iconv_open's failure value, which iconv's interface defines as a cast integer.
  static inline const iconv_t kNone =
      reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

  iconv_t to_utf8_ = kNone;
  iconv_t from_utf8_ = kNone;
};

}  // namespace tsifroslov::cli
