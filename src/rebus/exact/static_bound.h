// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "rebus/exact/side_tree.h"

namespace tsifroslov::exact {

// A bound on how far the evaluator's double for a side can be from its exact value, whatever
// digits the slots take, found once per rebus so that most candidates are told apart without
// any work of their own.
//
// It exists for sides made of pieces whose error is relative: whole numbers, decimals,
// products, quotients, sums of terms that cannot be negative (or of exact integers), whole
// powers with an exponent that is an exact integer, and powers with a constant exponent of a
// base that cannot be negative, where no value can come near the range of subnormal doubles.
// There the double is 0 exactly when the exact value is, so the evaluator's division-by-zero
// rule acts on both alike. Sums of such pieces with both signs, which may cancel, have an
// absolute bound from the largest magnitudes of their terms, and may stand only in sums.
struct StaticBound {
  // Every value of the side is an exact integer below 2^53: its double is its exact value.
  bool exact = false;
  // Otherwise |double - exact| <= relative * |exact| (infinite where the side may cancel) and
  // |double - exact| <= absolute.
  double relative = 0;
  double absolute = 0;
};

std::optional<StaticBound> BoundOf(const SideTree& side);

}  // namespace tsifroslov::exact
