// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tsifroslov::cli {

// The short usage shown on wrong usage.
std::string UsageText();

// The full help of --help.
std::string HelpText();

}  // namespace tsifroslov::cli
