// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

#include <gmpxx.h>

#include "rebus/exact/bounded_value.h"
#include "rebus/exact/side_tree.h"

namespace tsifroslov::exact {

// The digits that the slots of a side stand for, slot j first.
using SlotDigits = std::array<int, kSlotCount>;

// The side's value as a double with a bound (see BoundedValue), following the evaluator's
// steps. Cheap: plain doubles, no allocation.
BoundedValue Approximate(const SideTree& side, const SlotDigits& digits);
// The same for one primary of the side (a number or a group).
BoundedValue Approximate(const SideTree& side, const SideTree::Primary& primary,
                         const SlotDigits& digits);

// base^exponent by the evaluator's power rule, for a base and an exponent whose exact values
// and evaluator's doubles lie within their bounds.
BoundedValue ApproximatePower(BoundedValue base, BoundedValue exponent);

// The exact value of a side, or nothing when rationals cannot give it: a power whose exact value
// is not rational (a root of a base that is no perfect power, an exponent that is not
// rational), a root of an order above kMaxRootOrder, or any value (a number, a power, a sum, a
// product, a quotient) whose numerator or denominator would exceed kMaxExactBits, which keeps
// the work of one candidate small. A zero factor still makes its whole product 0.
struct ExactValue {
  std::optional<mpq_class> rational;
  BoundedValue approximation;
};

inline constexpr unsigned long kMaxExactBits = 1ul << 16;
inline constexpr unsigned long kMaxRootOrder = 1ul << 31;

// Nothing where the evaluator takes a branch that the exact value would not take: a divisor, or
// the exponent of a zero base, that is 0 exactly but not as the evaluator's double or the other
// way round (and a base that is 0 as a double under an exponent that is 0 exactly but not as a
// double); a zero base under a negative exponent; a negative base under an exponent that is not
// whole.
std::optional<ExactValue> Evaluate(const SideTree& side, const SlotDigits& digits);

}  // namespace tsifroslov::exact
