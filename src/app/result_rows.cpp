// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/result_rows.h"

#include <utility>

namespace tsifroslov {

namespace {

// Keeps result lines as 32-bit codes and writes their text back on demand. Append() asks the codec
// for a code; a line without a usable one goes into a shared text buffer, and its code is then the
// top bit plus the number of that text row. LineLength() and AppendLine() test the top bit to
// choose between codec and buffer. Codes have meaning only for the codec that made them, so
// Reset() replaces codec and rows together.
constexpr std::int64_t kAllDigitsSum = 45;
constexpr std::size_t kAllDigits = 10;

}  // namespace

std::optional<std::uint32_t> ComposedRowCodec::Encode(std::string_view line) const {
  const std::optional<std::int32_t> counter = lines_.CounterOf(line);
  if (!counter) return std::nullopt;
  return static_cast<std::uint32_t>(*counter);
}

void ComposedRowCodec::AppendLine(std::uint32_t code, std::string& out) const {
  lines_.AppendLine(static_cast<std::int32_t>(code), out);
}

std::size_t ComposedRowCodec::LineLength(std::uint32_t code) const {
  return lines_.LineLength(static_cast<std::int32_t>(code));
}

std::optional<std::uint32_t> SolutionRowCodec::Encode(std::string_view line) const {
  const std::optional<std::int64_t> counter = lines_.CounterOf(line);
  if (!counter) return std::nullopt;
  return EncodeCounter(*counter);
}

std::uint32_t SolutionRowCodec::EncodeCounter(std::int64_t counter) const {
  if (lines_.LetterCount() < kAllDigits) return static_cast<std::uint32_t>(counter);
  // Ten different digits can reach 9876543210, too much for 32 bits; without the lowest digit at
  // most 987654321 is left, which fits in 31.
  return static_cast<std::uint32_t>(counter / 10);
}

void SolutionRowCodec::AppendLine(std::uint32_t code, std::string& out) const {
  std::int64_t counter = code;
  if (lines_.LetterCount() == kAllDigits) {
    // The digits 0 to 9 add up to 45. Counter 0123456789 is kept as 12345678, whose digits sum to
    // 36, so the missing one is 9; the lost leading zero changes no sum.
    std::int64_t sum = 0;
    for (std::int64_t rest = counter; rest > 0; rest /= 10) sum += rest % 10;
    counter = counter * 10 + (kAllDigitsSum - sum);
  }
  lines_.AppendLine(counter, out);
}

ResultRows::ResultRows(std::shared_ptr<const RowCodec> codec) : codec_(std::move(codec)) {}

void ResultRows::Reset(std::shared_ptr<const RowCodec> codec) {
  codec_ = std::move(codec);
  // Swapping with an empty container gives the memory back, which clear() need not do.
  std::deque<std::uint32_t>().swap(codes_);
  std::string().swap(texts_);
  std::vector<std::size_t>().swap(text_ends_);
}

void ResultRows::Append(std::string_view line) {
  if (codec_) {
    if (const std::optional<std::uint32_t> code = codec_->Encode(line); code && *code < kTextRow) {
      codes_.push_back(*code);
      return;
    }
  }
  texts_.append(line);
  text_ends_.push_back(texts_.size());
  codes_.push_back(kTextRow | static_cast<std::uint32_t>(text_ends_.size() - 1));
}

void ResultRows::AppendRows(const ResultRows& other) {
  // Codes are copied only between lists that share one codec object; otherwise each line is
  // written out and coded afresh. Two lists without a codec count as equal.
  if (other.codec_ != codec_) {
    for (std::size_t row = 0; row < other.size(); ++row) Append(other.Line(row));
    return;
  }
  // The steps below only append, so cutting back to these sizes undoes a half-done copy.
  const std::size_t rows = codes_.size();
  const std::size_t text_offset = texts_.size();
  const std::size_t text_rows = text_ends_.size();
  try {
    if (other.text_ends_.empty()) {
      // Only codes, as a solve run hands them over: copied a block at a time, since the window
      // takes hundreds of thousands at once.
      codes_.insert(codes_.end(), other.codes_.begin(), other.codes_.end());
      return;
    }
    texts_.append(other.texts_);
    for (const std::size_t end : other.text_ends_) text_ends_.push_back(text_offset + end);
    for (const std::uint32_t code : other.codes_) {
      // Text row numbers move up by the rows already here: with 3 of them, 0x80000001 becomes
      // 0x80000004.
      codes_.push_back((code & kTextRow) != 0 ? code + static_cast<std::uint32_t>(text_rows)
                                              : code);
    }
  } catch (...) {
    // Out of memory: the rows stay as they were.
    codes_.resize(rows);
    texts_.resize(text_offset);
    text_ends_.resize(text_rows);
    throw;
  }
}

std::string ResultRows::Line(std::size_t row) const {
  std::string line;
  AppendLine(row, line);
  return line;
}

std::size_t ResultRows::LineLength(std::size_t row) const {
  const std::uint32_t code = codes_[row];
  if ((code & kTextRow) == 0) return codec_->LineLength(code);
  const std::size_t index = code & ~kTextRow;
  // A text row begins where the one before it ends: with ends 2 and 5, text row 1 is 3 bytes long.
  return text_ends_[index] - (index == 0 ? 0 : text_ends_[index - 1]);
}

void ResultRows::AppendLine(std::size_t row, std::string& out) const {
  const std::uint32_t code = codes_[row];
  if ((code & kTextRow) == 0) {
    codec_->AppendLine(code, out);
    return;
  }
  const std::size_t index = code & ~kTextRow;
  const std::size_t begin = index == 0 ? 0 : text_ends_[index - 1];
  out.append(texts_, begin, text_ends_[index] - begin);
}

}  // namespace tsifroslov
