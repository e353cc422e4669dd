// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/linear_form.h"

#include <cmath>
#include <cstdlib>
#include "rebus/search/whole_number_limits.h"

namespace tsifroslov {

namespace {

// Reads a linear equation's coefficients by probing it: the difference with every letter at 0 is
// the constant, and raising one letter to 1 shifts it by that letter's weight.
std::optional<std::int64_t> Difference(const CompiledRebus& rebus) {
  const CandidateSides sides = rebus.Sides();
  if (sides.failed) return std::nullopt;
  const double difference = sides.left - sides.right;
  // Written as a negated "less than" so that a NaN also fails, before the cast.
  if (!(std::fabs(difference) < kExactWholeLimit)) return std::nullopt;
  return static_cast<std::int64_t>(difference);
}

}  // namespace

std::optional<LinearForm> LinearFormOf(CompiledRebus& rebus, std::size_t letters) {
  if (rebus.LeftMethod() != CompiledRebus::Method::kLinear ||
      rebus.RightMethod() != CompiledRebus::Method::kLinear) {
    return std::nullopt;
  }
  for (std::size_t j = 0; j < letters; ++j) rebus.Assign(j, 0);
  const std::optional<std::int64_t> constant = Difference(rebus);
  if (!constant) return std::nullopt;
  LinearForm form;
  form.constant = *constant;
  std::int64_t magnitude = std::abs(*constant);
  for (std::size_t j = 0; j < letters; ++j) {
    rebus.Assign(j, 1);
    const std::optional<std::int64_t> with_one = Difference(rebus);
    // Reset before the check, so the early return leaves the letters at 0 too.
    rebus.Assign(j, 0);
    if (!with_one) return std::nullopt;
    form.weights[j] = *with_one - *constant;
    // A digit is at most 9, so the sum bounds every assignment: AB=BA has weights 9 and -9, giving
    // 0 + 81 + 81 = 162.
    magnitude += 9 * std::abs(form.weights[j]);
  }
  if (!(static_cast<double>(magnitude) < kExactWholeLimit)) return std::nullopt;
  return form;
}

}  // namespace tsifroslov
