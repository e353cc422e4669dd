#pragma once

#include <string>

namespace tsifroslov::cli {

// Exit statuses of the command-line program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCalculateFailed = 3;

// `double_equality` compares the sides' doubles instead of their exact values.
int RunSolve(const std::string& rebus, bool allow_leading_zeros, bool double_equality);
int RunCompose(const std::string& word);
int RunEval(const std::string& expression);

}  // namespace tsifroslov::cli
