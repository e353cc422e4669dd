// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tsifroslov::cli {

// The C library's message for `error` (strerror), in the language of the user's locale and in
// its character set. Only the messages need those two parts of the locale, so they are loaded
// here, on the first message, instead of at every start.
std::string SystemErrorText(int error);

}  // namespace tsifroslov::cli
