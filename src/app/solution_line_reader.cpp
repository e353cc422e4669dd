// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/solution_line_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

namespace tsifroslov {

namespace {

constexpr std::size_t kCounterDigits = 10;
constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
constexpr std::uint64_t kHighNibbles = 0xF0F0'F0F0'F0F0'F0F0u;
constexpr std::uint64_t kSixes = 0x0606'0606'0606'0606u;
constexpr std::uint64_t kSixteens = 0x1010'1010'1010'1010u;
constexpr std::array<std::int64_t, kCounterDigits> kPowersOfTen = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

// Where the words of a line of `length` bytes begin: every eight bytes, the last word ending
// with the line (it may overlap the one before); one word, padded, for a shorter line.
std::vector<std::size_t> WordOffsets(std::size_t length) {
  std::vector<std::size_t> offsets;
  for (std::size_t offset = 0; offset + kWordBytes <= length; offset += kWordBytes) {
    offsets.push_back(offset);
  }
  if (length % kWordBytes != 0) offsets.push_back(length < kWordBytes ? 0 : length - kWordBytes);
  return offsets;
}

// The eight bytes of `bytes` from `offset`, zero bytes past its end.
std::uint64_t WordAt(std::string_view bytes, std::size_t offset) {
  std::uint64_t value = 0;
  if (offset + kWordBytes <= bytes.size()) {
    std::memcpy(&value, bytes.data() + offset, kWordBytes);
  } else {
    std::memcpy(&value, bytes.data() + offset, bytes.size() - offset);
  }
  return value;
}

}  // namespace

SolutionLineReader::SolutionLineReader(const SolutionLines& lines) {
  const std::size_t letters = lines.LetterCount();
  if (letters > kCounterDigits) return;
  const std::string zero_line = lines.Line(0);
  length_ = zero_line.size();
  if (length_ > std::numeric_limits<std::uint32_t>::max()) return;
  std::string digit_places(length_, '\0');
  std::int64_t power = 1;
  for (std::size_t letter = 0; letter < letters; ++letter, power *= 10) {
    // The bytes where the line of 10^letter differs from the zero line are that letter's.
    const std::string line = lines.Line(power);
    std::optional<std::uint32_t> first;
    for (std::size_t place = 0; place < line.size(); ++place) {
      if (line[place] == zero_line[place]) continue;
      digit_places[place] = '\xFF';
      if (first) {
        repeats_.emplace_back(static_cast<std::uint32_t>(place), *first);
      } else {
        first = static_cast<std::uint32_t>(place);
      }
    }
    if (!first) return;
    first_places_.push_back(*first);
  }
  for (const std::size_t offset : WordOffsets(length_)) {
    words_.push_back({offset, WordAt(zero_line, offset), WordAt(digit_places, offset)});
  }
  readable_ = true;
}

std::int64_t SolutionLineReader::Read(std::string_view line) const {
  if (!readable_ || line.size() != length_) return -1;
  // A byte XOR the zero line's byte is 0 where the byte is the same, and 0 to 9 exactly where
  // it is a digit ('0' is 0x30); 0 to 15 plus 6 stays within its byte and reaches 16 from 10 on.
  std::uint64_t wrong = 0;
  for (const Word& word : words_) {
    const std::uint64_t difference = WordAt(line, word.offset) ^ word.zeros;
    const std::uint64_t digits = difference & word.digits;
    wrong |=
        (difference & ~word.digits) | (digits & kHighNibbles) | ((digits + kSixes) & kSixteens);
  }
  // Without branches and without a chain from digit to digit: millions of lines are read.
  for (const auto& [later, first] : repeats_) {
    wrong |= static_cast<unsigned char>(line[later] ^ line[first]);
  }
  if (wrong != 0) return -1;
  std::int64_t counter = 0;
  for (std::size_t letter = 0; letter < first_places_.size(); ++letter) {
    counter += (line[first_places_[letter]] - '0') * kPowersOfTen[letter];
  }
  return counter;
}

}  // namespace tsifroslov
