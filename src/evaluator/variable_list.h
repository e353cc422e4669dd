// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tsifroslov {

// Named values of the evaluator, kept sorted by name; names compare without regard to the case
// of ASCII letters, and adding a name that is already present is refused.
class TVariableList {
 public:
  // False (and nothing added) when the name is already present.
  bool Add(std::string name, double value);
  bool Find(std::string_view name, double& value) const;
  std::size_t Count() const noexcept { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, double>> entries_;
};

}  // namespace tsifroslov
