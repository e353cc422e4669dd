// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tsifroslov::compiled {

// A part of left minus right (a sum of some of its terms) in doubles, for a search that splits
// it between sets of letters. The exact value of each term, and the evaluator's double of it,
// lie within the term's bound of its double; `value` is the sum of those doubles in order, and
// `bound` the sum of their bounds. `size` is the sum of the terms' magnitudes plus twice their
// bounds: the roundings of the evaluator's additions of the sides, and of the sums here, are
// within a few units of 2^-53 of the sizes of what they add.
struct PartValue {
  double value = 0;
  double bound = 0;
  double size = 0;
};

}  // namespace tsifroslov::compiled
