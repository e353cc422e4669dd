// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rebus/compiled/divisor.h"
#include "rebus/compiled/shape.h"

namespace tsifroslov::compiled {

// Integers below 2^53 are exact doubles; sums and products that stay below it are exact in
// both long double and double, so no rounding and no failure can happen.
constexpr std::uint64_t kExactIntegerLimit = std::uint64_t{1} << 53;

// By sum: the largest magnitude it can take when it is computed from whole numbers with sums
// and products only, all below 2^53; nothing otherwise.
std::vector<std::optional<std::uint64_t>> IntegerBounds(const Shape& shape);

// A constant plus a weight times each letter's digit.
struct LinearForm {
  std::array<std::int64_t, kMaxLetters> weights{};
  std::int64_t constant = 0;

  std::int64_t ValueAt(const std::array<int, kMaxLetters>& digits) const {
    std::int64_t value = constant;
    for (std::size_t j = 0; j < kMaxLetters; ++j) value += weights[j] * digits[j];
    return value;
  }
};

// The sum as a linear form, when it is a signed sum of whole numbers (groups included).
std::optional<LinearForm> LinearFormOf(const Shape& shape, int sum);

// A term of a side, with the sign it carries in left minus right.
struct SignedTerm {
  std::int64_t sign = 1;
  int term = 0;
};

// Left minus right as a signed sum of products of numbers, when no term holds a group: the
// residue check then needs no walk through the structure.
struct FlatForm {
  struct Term {
    std::int64_t sign = 1;
    int first = 0;  // in `numbers`
    int count = 0;
  };
  std::vector<Term> terms;
  std::vector<int> numbers;
};

// Left minus right of a rebus whose sides are both exact integers below 2^53: the `linear`
// terms, which `Assign` keeps up to date letter by letter, plus the signed `products`, which
// each candidate computes. Linear terms that are not undone still cost nothing: every value of
// a side stays below 2^53, and so does every difference of two such values.
struct DifferencePlan {
  LinearForm linear;
  std::vector<SignedTerm> products;
  // Without products, for the first `count` letters: the least and the greatest of the sum of
  // weight * digit over all digits, and the greatest common divisor of their weights, which
  // divides their part of the difference.
  std::array<std::int64_t, kMaxLetters + 1> low_min{};
  std::array<std::int64_t, kMaxLetters + 1> low_max{};
  std::array<Divisor, kMaxLetters + 1> low_divisor{};
  // With products, for the first `count` letters free: the largest k (at most kResidueDigits)
  // such that no number has one of them among its last k digits.
  std::array<int, kMaxLetters + 1> low_residue_digits{};
  std::optional<FlatForm> flat;
};

// The plan for left minus right, given both sides' roots.
DifferencePlan PlanDifference(const Shape& shape, int left_root, int right_root);

}  // namespace tsifroslov::compiled
