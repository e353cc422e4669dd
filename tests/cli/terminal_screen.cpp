// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal_screen.h"

#include <algorithm>

namespace tsifroslov::cli_test {
namespace {

// Rebuilds what a terminal shows from a program's output bytes. Feed splits them into control
// bytes, escape sequences and UTF-8 characters, and keeps an unfinished piece in pending_ for the
// next call. Put stores one character per cell at row_ and column_, and Rows and CursorRow join
// the cells into text.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::vector<std::string>& TerminalScreen::Row() {
  if (rows_.size() <= row_) rows_.resize(row_ + 1);
  return rows_[row_];
}

void TerminalScreen::Put(std::string character) {
  // Wrapping waits for the next character. At 80 columns the 80th leaves column_ at 80, so a '\r'
  // after it still returns to the start of the same row.
  if (column_ >= columns_) {
    column_ = 0;
    ++row_;
  }
  std::vector<std::string>& row = Row();
  if (static_cast<int>(row.size()) <= column_)
    row.resize(static_cast<std::size_t>(column_) + 1, " ");
  row[static_cast<std::size_t>(column_++)] = std::move(character);
}

void TerminalScreen::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::size_t at = 0;
  while (at < pending_.size()) {
    const auto byte = static_cast<unsigned char>(pending_[at]);
    if (byte == 0x1B) {
      if (at + 1 >= pending_.size()) break;
      if (pending_[at + 1] != '[') {
        at += 2;
        continue;
      }
      // Parameters are skipped up to the final byte, 0x40 to 0x7E. Only 'K' has an effect.
      std::size_t end = at + 2;
      while (end < pending_.size() && (pending_[end] < 0x40 || pending_[end] > 0x7E)) ++end;
      if (end >= pending_.size()) break;
      if (pending_[end] == 'K') {
        std::vector<std::string>& row = Row();
        if (static_cast<int>(row.size()) > column_) row.resize(static_cast<std::size_t>(column_));
      }
      at = end + 1;
    } else if (byte == '\r') {
      column_ = 0;
      ++at;
    } else if (byte == '\n') {
      // A line feed keeps the column; only '\r' resets it.
      ++row_;
      Row();
      ++at;
    } else if (byte == '\b') {
      column_ = std::max(0, column_ - 1);
      ++at;
    } else if (byte < 0x20 || byte == 0x7F) {
      ++at;
    } else {
      const std::size_t length = SequenceLength(byte);
      if (at + length > pending_.size()) break;
      Put(pending_.substr(at, length));
      at += length;
    }
  }
  // After a break, at still points to the start of the unfinished piece, so that piece survives.
  pending_.erase(0, at);
}

void TerminalScreen::Resize(int columns) {
  columns_ = columns;
  for (std::vector<std::string>& row : rows_) {
    if (static_cast<int>(row.size()) > columns) row.resize(static_cast<std::size_t>(columns));
  }
  column_ = std::min(column_, columns - 1);
}

std::string TerminalScreen::Text(const std::vector<std::string>& cells) {
  std::string text;
  for (const std::string& cell : cells) text += cell;
  // For a blank row the search gives npos, and npos + 1 is 0, so everything is erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

std::vector<std::string> TerminalScreen::Rows() const {
  std::vector<std::string> rows;
  for (const std::vector<std::string>& row : rows_) rows.push_back(Text(row));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::string TerminalScreen::CursorRow() const {
  return row_ < rows_.size() ? Text(rows_[row_]) : std::string();
}

}  // namespace tsifroslov::cli_test
