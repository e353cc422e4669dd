// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/composed_counters.h"

#include <algorithm>
#include <stop_token>

#include "rebus/composed_lines.h"
#include "rebus/composer.h"
#include "rebus/utf8.h"

namespace tsifroslov {

namespace {

// Keeps only the refusal of a compose run.
class RefusalOnly final : public ComposerOutput {
 public:
  std::optional<std::string> refusal;

  void AddResult(const std::string&) override {}
  void ShowError(const std::string& message, const std::string&) override { refusal = message; }
};

}  // namespace

std::optional<std::string> ComposeRefusal(const std::string& word) {
  RefusalOnly output;
  std::stop_source stopped;
  stopped.request_stop();
  // The walk looks at the stop request at its first counter, so at most one line is built.
  ComposeRebuses(word, output, RunControl{stopped.get_token(), [](auto) { return std::string(); }});
  return output.refusal;
}

ComposedCounters::ComposedCounters(const std::string& word) {
  const ComposeLayout layout = MakeLayout(SplitCharacters(CleanWord(word)));
  gaps_ = layout.elements.empty() ? 0 : static_cast<int>(layout.elements.size()) - 1;
  highest_digit_ = layout.highest_digit;
  for (const std::string& element : layout.elements) {
    fixed_equals_ += static_cast<int>(std::count(element.begin(), element.end(), '='));
  }
  done_ = layout.elements.empty();
}

bool ComposedCounters::Next(std::int32_t& counter) {
  // The composer's odometer: a digit above the highest sign index never reaches a line.
  while (!done_) {
    int equals = fixed_equals_;
    std::int32_t value = 0;
    for (auto i = static_cast<std::size_t>(gaps_); i-- > 0;) {
      value = value * 10 + digits_[i];
      equals += digits_[i] == kEqualsDigit ? 1 : 0;
    }
    std::size_t gap = 0;
    const auto gaps = static_cast<std::size_t>(gaps_);
    while (gap < gaps && ++digits_[gap] > highest_digit_) digits_[gap++] = 0;
    done_ = gap == gaps;
    if (equals == 1) {
      counter = value;
      return true;
    }
  }
  return false;
}

}  // namespace tsifroslov
