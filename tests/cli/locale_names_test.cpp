// SPDX-License-Identifier: GPL-3.0-or-later
// The locale names that decide which parts of the user's locale the program loads.

#include "cli/locale_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tsifroslov::cli {
namespace {

// Checks by table how locale names are classified and which environment variable supplies the
// name. The first table expects two independent answers for a name: C.UTF-8 is both a C locale and
// UTF-8, de_DE is neither. The second changes the environment of the test process itself, so each
// row sets or clears all three variables before EnvironmentLocaleName is called.
struct NameCase {
  const char* name;
  bool c_numbers;
  bool utf8;
};

TEST(LocaleNameTest, TellsTheCLocalesAndUtf8Codesets) {
  for (const NameCase& test : std::vector<NameCase>{
           {"C", true, false},
           {"POSIX", true, false},
           {"C.UTF-8", true, true},
           {"C.utf8", true, true},
           {"de_DE.UTF-8", false, true},
           {"ru_RU.utf8", false, true},
           {"en_US.Utf-8", false, true},
           {"sr_RS.UTF-8@latin", false, true},
           {"de_DE.utf-8@euro", false, true},
           // Only letters and digits count, in any case, as the C library compares codesets.
           {"xx_XX.U_T_F__8", false, true},
           {"de_DE", false, false},
           {"de_DE@euro", false, false},
           {"ru_RU.CP1251", false, false},
           {"ru_RU.KOI8-R", false, false},
           {"de_DE.ISO-8859-1", false, false},
           {"en_US.UTF-16", false, false},
           {"en_US.UTF-8x", false, false},
           {"en_US.", false, false},
           {"CC", false, false},
           {"c", false, false},
           {"POSIX.UTF-8", false, true},
           {"C_DE.UTF-8", false, true},
       }) {
    // The C names are matched exactly: "c", "CC" and "C_DE.UTF-8" fail, and POSIX counts only
    // without a codeset. A modifier after '@' is no part of the codeset.
    EXPECT_EQ(IsCLocaleName(test.name), test.c_numbers) << test.name;
    EXPECT_EQ(NamesUtf8Codeset(test.name), test.utf8) << test.name;
  }
  EXPECT_TRUE(IsBuiltInLocaleName("C"));
  EXPECT_TRUE(IsBuiltInLocaleName("POSIX"));
  // Narrower than IsCLocaleName, which accepts C.UTF-8.
  EXPECT_FALSE(IsBuiltInLocaleName("C.UTF-8"));
}

// The variables stand in order of precedence, and an empty one is passed over like an unset one:
// "", ru_RU.UTF-8, de_DE.UTF-8 gives ru_RU.UTF-8.
struct EnvironmentCase {
  const char* lc_all;
  const char* lc_numeric;
  const char* lang;
  const char* expected;
};

// nullptr: the variable is not set.
void Set(const char* variable, const char* value) {
  if (value == nullptr) {
    unsetenv(variable);
  } else {
    // The 1 allows overwriting; with 0 the value of an earlier row would stay.
    setenv(variable, value, 1);
  }
}

TEST(LocaleNameTest, TakesTheFirstVariableThatIsSetAndNotEmpty) {
  for (const EnvironmentCase& test : std::vector<EnvironmentCase>{
           {nullptr, nullptr, nullptr, "C"},
           {"", "", "", "C"},
           {nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
           {nullptr, "ru_RU.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8"},
           {"C.UTF-8", "ru_RU.UTF-8", "de_DE.UTF-8", "C.UTF-8"},
           {"", "ru_RU.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8"},
           {"", "", "de_DE.UTF-8", "de_DE.UTF-8"},
           {"POSIX", nullptr, nullptr, "POSIX"},
       }) {
    Set("LC_ALL", test.lc_all);
    Set("LC_NUMERIC", test.lc_numeric);
    Set("LANG", test.lang);
    // Another category's variable is not read.
    setenv("LC_CTYPE", "xx_XX.ISO-8859-1", 1);
    // A null pointer must not be streamed as text, hence "unset" in the message.
    EXPECT_EQ(EnvironmentLocaleName("LC_NUMERIC"), test.expected)
        << (test.lc_all ? test.lc_all : "unset") << " / "
        << (test.lc_numeric ? test.lc_numeric : "unset") << " / "
        << (test.lang ? test.lang : "unset");
  }
}

}  // namespace
}  // namespace tsifroslov::cli
