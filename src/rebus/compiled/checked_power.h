// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rebus/compiled/checked_fraction.h"

namespace tsifroslov::compiled {

// base^exponent exactly, in the order of the exact verdict's power rule: 1 for a zero exponent,
// 0 for a zero base under a positive one, repeated squaring for a whole exponent (a reciprocal
// for a negative one), and for p/q in lowest terms the q-th roots of the base's numerator and
// denominator raised to p. False where that value is unknown here: a zero base under a negative
// exponent, a negative base under an exponent that is not whole, a root that is not whole or of an
// order above 2^31, a result beyond 64 bits.
bool Power(CheckedFraction& base, CheckedFraction exponent);

}  // namespace tsifroslov::compiled
