// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tsifroslov::cli {

// Exit statuses of the command-line program; a batch ends with the highest status of its items.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCalculateFailed = 3;
inline constexpr int kExitEvaluationCode = 4;
inline constexpr int kExitWriteError = 5;
// solve --first or --limit listed as many solutions as asked, and more exist.
inline constexpr int kExitStoppedEarly = 6;
// 128 + the signal's number, as a shell reports a process that the signal ended.
inline constexpr int kExitSignalBase = 128;

}  // namespace tsifroslov::cli
