// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tsifroslov {

// Lines as text, one after another in one buffer: a run's lines on their way to the window.
// Adding a line costs a copy of its bytes; emptying keeps the buffers for the next lines.
class LineBatch {
 public:
  void Append(std::string_view line) {
    text_.append(line);
    ends_.push_back(text_.size());
  }
  void AppendBatch(const LineBatch& other) {
    const std::size_t offset = text_.size();
    text_.append(other.text_);
    for (const std::size_t end : other.ends_) ends_.push_back(offset + end);
  }
  void Clear() {
    text_.clear();
    ends_.clear();
  }

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view Line(std::size_t line) const {
    const std::size_t begin = line == 0 ? 0 : ends_[line - 1];
    return std::string_view(text_).substr(begin, ends_[line] - begin);
  }

 private:
  std::string text_;
  // Where each line ends in `text_`.
  std::vector<std::size_t> ends_;
};

}  // namespace tsifroslov
