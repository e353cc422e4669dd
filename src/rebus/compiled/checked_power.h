// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "rebus/compiled/checked_fraction.h"

namespace tsifroslov::compiled {

// What `Power` found, as the exact verdict's power rule would.
enum class PowerOutcome : std::uint8_t {
  kValue,        // `base` holds the power
  kNotRational,  // the verdict keeps no rational value: a root of a base that is no perfect power,
                 // or of an order above 2^31
  kUndecided,    // the verdict gives up on the whole side: a zero base under a negative exponent,
                 // a negative base under an exponent that is not whole
  kUnknown,      // not known here: a value beyond 64 bits
};

// base^exponent exactly, in the order of the exact verdict's power rule: 1 for a zero exponent,
// 0 for a zero base under a positive one, repeated squaring for a whole exponent (a reciprocal
// for a negative one), and for p/q in lowest terms the q-th roots of the base's numerator and
// denominator, found with integers alone, raised to p.
PowerOutcome Power(CheckedFraction& base, CheckedFraction exponent);

}  // namespace tsifroslov::compiled
