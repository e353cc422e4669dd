#include "cli/terminal_progress.h"

#include <unistd.h>

#include <algorithm>

namespace tsifroslov::cli {
namespace {

constexpr int kBarWidth = 40;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

TerminalProgress::TerminalProgress() : enabled_(isatty(STDERR_FILENO) == 1) {}

TerminalProgress::~TerminalProgress() { Clear(); }

void TerminalProgress::SetMaximum(std::int64_t maximum) { maximum_ = maximum; }

void TerminalProgress::SetPosition(std::int64_t position) {
  if (!enabled_ || maximum_ <= 0 || position <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_draw_ < kRedrawInterval) return;
  const double fraction =
      std::min(1.0, static_cast<double>(position) / static_cast<double>(maximum_));
  const int permille = static_cast<int>(fraction * 1000);
  if (permille == last_permille_) return;
  last_draw_ = now;
  Draw(permille);
}

void TerminalProgress::Draw(int permille) {
  last_permille_ = permille;
  const int filled = permille * kBarWidth / 1000;
  char bar[kBarWidth + 1];
  std::fill(bar, bar + filled, '#');
  std::fill(bar + filled, bar + kBarWidth, '.');
  bar[kBarWidth] = '\0';
  std::fprintf(stderr, "\r[%s] %3d.%d%%", bar, permille / 10, permille % 10);
  std::fflush(stderr);
  drawn_ = true;
}

void TerminalProgress::Clear() {
  if (!drawn_) return;
  std::fprintf(stderr, "\r%*s\r", kBarWidth + 10, "");
  std::fflush(stderr);
  drawn_ = false;
  last_permille_ = -1;
}

}  // namespace tsifroslov::cli
