// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "evaluator/evaluator.h"
#include "rebus/compiled/shape.h"

namespace tsifroslov::compiled {

// What parsing one side gave.
struct ParsedSide {
  enum class Outcome {
    kParsed,        // `root` is the side's sum
    kAlwaysFails,   // the shape fails for every candidate (a syntax or bracket failure)
    kNeedsLiteral,  // the shape holds a name that only the literal evaluator resolves
  };
  Outcome outcome = Outcome::kParsed;
  int root = 0;
  // The side's numbers are first_number ... end_number - 1 of the shape.
  int first_number = 0;
  int end_number = 0;
};

// Mirrors the evaluator's steps on a side's shape, with a scratch evaluator doing the splitting
// so that the structure is cut exactly as the literal path cuts it. Any error code that a step
// sets is a failure of every candidate, because nothing a step looks at there depends on the
// digits. Both sides go through one parser: like the evaluator, its scratch keeps an error code
// once set.
class ShapeParser {
 public:
  ShapeParser(Shape& shape, const TEvaluator& evaluator) : shape_(shape), evaluator_(evaluator) {}

  // Lays the side out in the shape; a side that does not parse leaves the shape as it was.
  ParsedSide ParseSide(const std::string& text);

 private:
  // Each step gives nothing when the side cannot be parsed; `failure_` then says why.
  std::optional<int> Sum(const std::string& text, int nesting);
  std::optional<int> Term(const std::string& text, int nesting);
  std::optional<Factor> ParseFactor(std::string text, int nesting);
  std::optional<Primary> ParsePrimary(std::string& text, int nesting);
  std::optional<int> ParseNumber(std::string& text);

  // Whether the scratch evaluator's last step set no error code.
  bool StepSucceeded() const { return scratch_.ErrorCode == ERR_NONE; }
  std::nullopt_t AlwaysFails() {
    failure_ = ParsedSide::Outcome::kAlwaysFails;
    return std::nullopt;
  }
  std::nullopt_t NeedsLiteral() {
    failure_ = ParsedSide::Outcome::kNeedsLiteral;
    return std::nullopt;
  }

  Shape& shape_;
  const TEvaluator& evaluator_;
  TEvaluator scratch_;
  ParsedSide::Outcome failure_ = ParsedSide::Outcome::kAlwaysFails;
};

}  // namespace tsifroslov::compiled
