// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace tsifroslov::cli {

// The name of the locale that setlocale(category, "") takes from the environment: the first of
// LC_ALL, the category's own variable (such as "LC_NUMERIC") and LANG that is set and not
// empty, or "C" when none is.
std::string_view EnvironmentLocaleName(const char* category_variable);

// "C" and "POSIX", which the C library holds itself.
bool IsBuiltInLocaleName(std::string_view name);

// "C", "POSIX" or "C.<codeset>": locales whose numbers are written as the C locale writes them.
bool IsCLocaleName(std::string_view name);

// Whether the codeset of "language_TERRITORY.codeset@modifier" is UTF-8, compared the way the
// C library compares codesets (letters and digits only, any case: "utf8", "UTF-8").
bool NamesUtf8Codeset(std::string_view name);

}  // namespace tsifroslov::cli
