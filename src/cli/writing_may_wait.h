// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tsifroslov::cli {

// Whether a write to `descriptor` may have to wait for somebody else: for a reader of a pipe or
// a socket, or for a terminal's flow control. Only a regular file and /dev/null never make a
// writer wait; a descriptor that cannot be examined counts as one that may.
bool WritingMayWait(int descriptor);

}  // namespace tsifroslov::cli
