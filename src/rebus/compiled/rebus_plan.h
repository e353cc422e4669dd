// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "evaluator/evaluator.h"
#include "rebus/compiled/candidate_template.h"
#include "rebus/compiled/integer_plan.h"
#include "rebus/compiled/shape.h"

namespace tsifroslov::compiled {

// How one side is computed.
enum class Method {
  kAlwaysFails,  // a syntax or bracket failure of the shape
  kLinear,       // an exact integer sum kept up to date letter by letter
  kInteger,      // exact integer products and sums
  kExtended,     // the evaluator's extended-precision arithmetic
};

struct SidePlan {
  Method method = Method::kExtended;
  int root = 0;  // a sum
  // The side's numbers are first_number ... end_number - 1.
  int first_number = 0;
  int end_number = 0;
  LinearForm linear;  // kLinear: the side's value
  // `Assign` keeps the mantissas of the side's numbers up to date (those of up to 19 digits).
  bool numbers_tracked = false;
};

// How a candidate is judged: one choice for the whole rebus.
enum class Strategy {
  kAlwaysFails,        // a side fails for every candidate, so none holds
  kLinearDifference,   // both sides exact integers: left minus right is the kept linear part
  kProductDifference,  // the same plus products of numbers computed for each candidate
  kByValues,           // the two sides' values computed as the evaluator computes them
};

// Where a letter's digit stands in a tracked number.
struct Occurrence {
  int number = 0;
  std::uint64_t weight = 0;  // 10^(digits to its right)
};

// Everything about a rebus that does not change from candidate to candidate.
struct RebusPlan {
  Shape shape;
  SidePlan left;
  SidePlan right;
  Strategy strategy = Strategy::kByValues;
  // By sum: the bound of an exact-integer sum; such sums are computed with exact integers.
  std::vector<std::optional<std::uint64_t>> integer_bounds;
  std::vector<bool> integer_sums;
  DifferencePlan difference;  // for the two difference strategies
  std::array<std::vector<Occurrence>, kMaxLetters> occurrences;
  CandidateTemplate candidate;
};

// `prepared` is the solver's prepared text with exactly one "="; `letters` are its distinct
// letters (characters as utf8.h splits them). Nothing when the shape holds something that only
// the literal evaluator handles (a name that some built-in might resolve). `evaluator` is the
// one whose variable table the literal path would use.
std::optional<RebusPlan> PlanRebus(std::string_view prepared,
                                   std::span<const std::string_view> letters,
                                   const TEvaluator& evaluator);

}  // namespace tsifroslov::compiled
