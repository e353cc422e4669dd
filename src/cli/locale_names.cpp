// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/locale_names.h"

#include <cstdlib>
#include <string>

namespace tsifroslov::cli {

// Works out from environment variables and locale names alone what a locale would be, without
// loading it. EnvironmentLocaleName picks the name, and the other functions classify such a name
// by its text.
std::string_view EnvironmentLocaleName(const char* category_variable) {
  for (const char* variable : {"LC_ALL", category_variable, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

bool IsBuiltInLocaleName(std::string_view name) { return name == "C" || name == "POSIX"; }

bool IsCLocaleName(std::string_view name) {
  return IsBuiltInLocaleName(name) || name.starts_with("C.");
}

bool NamesUtf8Codeset(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  // Without a modifier find gives npos, and substr then keeps the whole rest.
  codeset = codeset.substr(0, codeset.find('@'));
  // "ru_RU.UTF-8@x" is cut to "UTF-8" and becomes "utf8" here.
  std::string normalized;
  for (const char c : codeset) {
    if (c >= 'A' && c <= 'Z') {
      normalized += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      normalized += c;
    }
  }
  return normalized == "utf8";
}

}  // namespace tsifroslov::cli
