// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tsifroslov {

// How a run decides that the two sides of a candidate are equal.
enum class Equality {
  // Equal as numbers: exact rationals, with the doubles' verdict only where a side holds a value
  // that rationals cannot decide (see exact_equality.h).
  kExact,
  // Equal as the doubles that the evaluator returns, bit for bit: the earlier behaviour.
  kDouble,
};

}  // namespace tsifroslov
