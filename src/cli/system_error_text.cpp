// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/system_error_text.h"

#include <clocale>
#include <cstring>
#include <initializer_list>

namespace tsifroslov::cli {

std::string SystemErrorText(int error) {
  // The character set too: the translated message is converted into it.
  [[maybe_unused]] static const bool loaded = [] {
    for (const int category : {LC_CTYPE, LC_MESSAGES}) std::setlocale(category, "");
    return true;
  }();
  return std::strerror(error);
}

}  // namespace tsifroslov::cli
