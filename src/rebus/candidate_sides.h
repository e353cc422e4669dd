// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tsifroslov {

// The two sides of one filled-in equation as the literal path judges them: `failed` when either
// side ends with an error code or with a failure leaving `Calculate`; otherwise the two values.
struct CandidateSides {
  bool failed = false;
  double left = 0;
  double right = 0;

  bool operator==(const CandidateSides&) const = default;
};

}  // namespace tsifroslov
