#pragma once

#include <chrono>
#include <string>

namespace tsifroslov::cli {

// "H:MM:SS.mmm": the command line shows the milliseconds that the window's caption cuts off.
std::string FormatElapsedWithMilliseconds(std::chrono::milliseconds elapsed);

}  // namespace tsifroslov::cli
