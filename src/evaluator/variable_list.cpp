// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluator/variable_list.h"

#include <algorithm>

namespace tsifroslov {
namespace {

// Keeps name-value pairs in a sorted vector, where insertion and lookup both binary-search under
// the same case-blind order.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
    return static_cast<unsigned char>(FoldAscii(x)) < static_cast<unsigned char>(FoldAscii(y));
  });
}

}  // namespace

bool TVariableList::Add(std::string name, double value) {
  const auto at = std::lower_bound(
      entries_.begin(), entries_.end(), name,
      [](const auto& entry, const std::string& key) { return LessIgnoringCase(entry.first, key); });
  // The entry found is not less than the name; if the name is not less than it either, they are
  // equal, as `abc` and `ABC` are.
  if (at != entries_.end() && !LessIgnoringCase(name, at->first)) return false;
  entries_.emplace(at, std::move(name), value);
  return true;
}

bool TVariableList::Find(std::string_view name, double& value) const {
  const auto at = std::lower_bound(
      entries_.begin(), entries_.end(), name,
      [](const auto& entry, std::string_view key) { return LessIgnoringCase(entry.first, key); });
  // On a miss `value` keeps what the caller had in it.
  if (at == entries_.end() || LessIgnoringCase(name, at->first)) return false;
  value = at->second;
  return true;
}

}  // namespace tsifroslov
