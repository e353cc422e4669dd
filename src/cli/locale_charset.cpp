// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/locale_charset.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "cli/locale_names.h"
#include "rebus/utf8.h"

namespace tsifroslov::cli {
namespace {

// Converts `text` through `descriptor`; `on_failure` handles the bytes at `at` that do not
// convert, appends their replacement and returns how many bytes it consumed.
template <typename OnFailure>
std::string Convert(iconv_t descriptor, std::string_view text, OnFailure on_failure) {
  std::string converted;
  char buffer[4096];
  std::size_t at = 0;
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  while (at < text.size()) {
    char* in = const_cast<char*>(text.data() + at);
    std::size_t in_left = text.size() - at;
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t result = iconv(descriptor, &in, &in_left, &out, &out_left);
    const int failure = errno;
    converted.append(buffer, static_cast<std::size_t>(out - buffer));
    at = text.size() - in_left;
    if (result != static_cast<std::size_t>(-1) || at == text.size()) continue;
    if (failure == E2BIG) continue;
    at += on_failure(text, at, converted);
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  return converted;
}

}  // namespace

LocaleCharset::LocaleCharset() {
  // The name tells already that nothing is to be converted; a locale that is not installed
  // leaves the C locale, which converts nothing either.
  const std::string_view name = EnvironmentLocaleName("LC_CTYPE");
  if (IsBuiltInLocaleName(name) || NamesUtf8Codeset(name)) return;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) return;
  to_utf8_ = iconv_open("UTF-8", codeset);
  from_utf8_ = iconv_open(codeset, "UTF-8");
  if (to_utf8_ == kNone || from_utf8_ == kNone) {
    if (to_utf8_ != kNone) iconv_close(to_utf8_);
    if (from_utf8_ != kNone) iconv_close(from_utf8_);
    to_utf8_ = from_utf8_ = kNone;
  }
}

LocaleCharset::~LocaleCharset() {
  if (to_utf8_ == kNone) return;
  iconv_close(to_utf8_);
  iconv_close(from_utf8_);
}

std::string LocaleCharset::ToUtf8(std::string_view text) const {
  if (!converts()) return std::string(text);
  return Convert(to_utf8_, text, [](std::string_view rest, std::size_t at, std::string& out) {
    out += rest[at];
    return std::size_t{1};
  });
}

std::string LocaleCharset::FromUtf8(std::string_view text) const {
  if (!converts()) return std::string(text);
  return Convert(from_utf8_, text, [](std::string_view rest, std::size_t at, std::string& out) {
    const std::size_t length = CharacterLengthAt(rest, at);
    const bool stray_byte = length == 1 && static_cast<unsigned char>(rest[at]) >= 0x80;
    out += stray_byte ? rest[at] : '?';
    return length;
  });
}

}  // namespace tsifroslov::cli
