// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rebus/composed_lines.h"
#include "rebus/solution_lines.h"

namespace tsifroslov {

// Turns one run's lines into row codes of 31 bits and back, byte for byte.
class RowCodec {
 public:
  virtual ~RowCodec() = default;
  // None when this codec cannot write the line back exactly.
  virtual std::optional<std::uint32_t> Encode(std::string_view line) const = 0;
  virtual void AppendLine(std::uint32_t code, std::string& out) const = 0;
  // The byte length of the line, without writing it.
  virtual std::size_t LineLength(std::uint32_t code) const = 0;
};

// A composed line is its counter value (below 10^9).
class ComposedRowCodec final : public RowCodec {
 public:
  explicit ComposedRowCodec(const std::string& word) : lines_(word) {}
  std::optional<std::uint32_t> Encode(std::string_view line) const override;
  void AppendLine(std::uint32_t code, std::string& out) const override;
  std::size_t LineLength(std::uint32_t code) const override;

 private:
  ComposedLines lines_;
};

// A solution is the counter of its digits, which a solve run hands over as it is. Ten letters
// take all ten digits, so the lowest one follows from the others and the counter divided by 10
// (below 10^9) is kept.
class SolutionRowCodec final : public RowCodec {
 public:
  explicit SolutionRowCodec(const std::string& rebus) : lines_(rebus) {}
  std::optional<std::uint32_t> Encode(std::string_view line) const override;
  // The code of the line of counter `counter`, a solution of the run.
  std::uint32_t EncodeCounter(std::int64_t counter) const;
  void AppendLine(std::uint32_t code, std::string& out) const override;
  std::size_t LineLength(std::uint32_t) const override { return lines_.LineLength(); }

 private:
  SolutionLines lines_;
};

// The lines of a result list, each kept as a 4-byte code that its run's codec writes back, so
// that millions of lines cost little more than 4 bytes each. A line the codec cannot write back
// (or any line, without a codec) is kept as its text.
class ResultRows {
 public:
  explicit ResultRows(std::shared_ptr<const RowCodec> codec = nullptr);

  // Removes every line; later lines are coded by `codec`.
  void Reset(std::shared_ptr<const RowCodec> codec);
  const std::shared_ptr<const RowCodec>& Codec() const { return codec_; }

  void Append(std::string_view line);
  // A line by its code (below 2^31) from this list's codec.
  void AppendCode(std::uint32_t code) { codes_.push_back(code); }
  // Appends every line of `other`, whose codec may differ; costs in proportion to `other`.
  // When memory runs out the rows stay as they were.
  void AppendRows(const ResultRows& other);

  std::size_t size() const { return codes_.size(); }
  bool empty() const { return codes_.empty(); }
  std::string Line(std::size_t row) const;
  void AppendLine(std::size_t row, std::string& out) const;
  std::size_t LineLength(std::size_t row) const;
  // Every line followed by CR LF, the last one too, appended to `out` (any string type with
  // `reserve` and `append(const char*, size)`). The text's size is reserved first, so that it
  // is never moved while it grows.
  template <typename Text>
  void AppendAllLines(Text& out) const;

 private:
  static constexpr std::uint32_t kTextRow = 0x8000'0000u;

  std::shared_ptr<const RowCodec> codec_;
  std::deque<std::uint32_t> codes_;
  // The lines kept as text: their bytes one after another and where each ends.
  std::string texts_;
  std::vector<std::size_t> text_ends_;
};

template <typename Text>
void ResultRows::AppendAllLines(Text& out) const {
  std::size_t length = static_cast<std::size_t>(out.size());
  for (std::size_t row = 0; row < size(); ++row) length += LineLength(row) + 2;
  out.reserve(static_cast<decltype(out.size())>(length));
  std::string line;
  for (std::size_t row = 0; row < size(); ++row) {
    line.clear();
    AppendLine(row, line);
    line += "\r\n";
    out.append(line.data(), static_cast<decltype(out.size())>(line.size()));
  }
}

}  // namespace tsifroslov
