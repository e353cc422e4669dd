// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/number_side_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "rebus/exact/bounded_value.h"
#include "rebus/search/tried_share.h"
#include "rebus/search/whole_numbers_near.h"

namespace tsifroslov {

namespace {

// The number has at most this many characters, so its value is an exact double.
constexpr std::size_t kMaxNumberLength = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<NumberSideSearch> NumberSideSearch::From(CompiledRebus& rebus, std::size_t letters) {
  // The number's double is the number itself. A candidate holds when the expression's value
  // equals it: its double, computed as the walk would, under the comparison of doubles, or its
  // exact value, which lies within the double's error bound, under the exact verdict. So the
  // number's digits are read off the whole numbers that the expression's double allows.
  if (rebus.NeverHolds()) return std::nullopt;

  for (std::size_t j = 0; j < letters; ++j) rebus.Assign(j, 0);
  const std::string zeros = rebus.CandidateText();
  const std::size_t equals = zeros.find('=');
  const std::string left = zeros.substr(0, equals);
  const std::string right = zeros.substr(equals + 1);
  const auto all_digits = [](const std::string& side) {
    return !side.empty() && side.size() <= kMaxNumberLength &&
           std::all_of(side.begin(), side.end(), IsDigit);
  };
  NumberSideSearch search;
  search.letters_ = letters;
  // The number stands on the right unless only the left is one.
  search.number_on_left_ = !all_digits(right);
  if (search.number_on_left_ && !all_digits(left)) return std::nullopt;
  const std::size_t number_first = search.number_on_left_ ? 0 : equals + 1;
  const std::size_t number_size = search.number_on_left_ ? left.size() : right.size();

  // Where each letter stands, by the characters its digit changes.
  std::vector<int> places(number_size);
  for (std::size_t i = 0; i < number_size; ++i) places[i] = -1 - (zeros[number_first + i] - '0');
  for (std::size_t j = 0; j < letters; ++j) {
    rebus.Assign(j, 1);
    const std::string ones = rebus.CandidateText();
    rebus.Assign(j, 0);
    bool in_expression = false;
    for (std::size_t c = 0; c < ones.size(); ++c) {
      if (ones[c] == zeros[c]) continue;
      if (c >= number_first && c < number_first + number_size) {
        places[c - number_first] = static_cast<int>(j);
      } else {
        in_expression = true;
      }
    }
    if (in_expression) {
      search.tried_.push_back(static_cast<int>(j));
      search.tried_mask_ |= static_cast<std::uint16_t>(1u << j);
    }
  }
  if (!TriesAQuarterAtMost(search.tried_.size(), letters)) return std::nullopt;
  search.places_.assign(places.rbegin(), places.rend());
  return search;
}

void NumberSideSearch::Find(CompiledRebus& rebus, const DigitChoices& choices,
                            FoundSolutions& found) const {
  // The letters with a single choice (those a slice fixes) first, so that a slice tries the
  // others once.
  std::copy(tried_.begin(), tried_.end(), order_.begin());
  std::stable_partition(
      order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(tried_.size()), [&](int letter) {
        return std::has_single_bit(choices.allowed[static_cast<std::size_t>(letter)]);
      });
  found.Follow(&share_);
  Search(rebus, 0, 0, choices, found);
  for (const int letter : tried_) rebus.Assign(static_cast<std::size_t>(letter), 0);
}

void NumberSideSearch::Search(CompiledRebus& rebus, std::size_t index, std::uint16_t used,
                              const DigitChoices& choices, FoundSolutions& found) const {
  if (found.Done()) return;
  if (index == tried_.size()) {
    if (const auto bounded = rebus.BoundedSideValues();
        bounded && ReadBounded(*bounded, used, choices, found)) {
      return;
    }
    const CandidateSides sides = rebus.Sides();
    if (sides.failed) return;
    const double value = number_on_left_ ? sides.right : sides.left;
    // The number is a whole number of at most 15 digits. Where the verdict is exact, it may be
    // any whole number within the double's error of the expression's exact value.
    const double error = rebus.SideErrorBound(number_on_left_, value);
    if (!(value + error >= 0) || !(value - error < 1e15)) return;
    const std::optional<WholeNumberRange> near = WholeNumbersNear(value, error);
    if (!near) {
      found.GiveUp();
      return;
    }
    for (std::int64_t number = std::max<std::int64_t>(near->first, 0);
         number <= near->last && number < 1'000'000'000'000'000; ++number) {
      ReadNumber(number, used, choices, found);
    }
    return;
  }
  const int letter = order_[index];
  share_.Enter(index, std::popcount(choices.allowed[static_cast<std::size_t>(letter)] & ~used &
                                    unsigned{DigitChoices::kAllDigits}));
  for (unsigned free = choices.allowed[static_cast<std::size_t>(letter)] & ~used; free != 0;
       free &= free - 1) {
    const int digit = std::countr_zero(free);
    share_.Took(index);
    digits_[static_cast<std::size_t>(letter)] = digit;
    rebus.Assign(static_cast<std::size_t>(letter), digit);
    Search(rebus, index + 1, static_cast<std::uint16_t>(used | (1u << digit)), choices, found);
  }
  share_.Left(index);
}

bool NumberSideSearch::ReadBounded(const std::array<exact::BoundedValue, 2>& sides,
                                   std::uint16_t used, const DigitChoices& choices,
                                   FoundSolutions& found) const {
  // The exact value and the evaluator's double both lie within the bound of the bounded value,
  // so the number does too, under either verdict: a superset, which the run's verdict narrows.
  // The widening covers the roundings of the range's ends.
  const exact::BoundedValue& side = sides[number_on_left_ ? 1 : 0];
  if (!std::isfinite(side.value) || !std::isfinite(side.bound)) return false;
  const double error =
      side.bound == 0 ? 0 : side.bound * exact::kSlack + std::fabs(side.value) * 0x1p-50;
  if (!(side.value + error >= 0) || !(side.value - error < 1e15)) return true;
  const std::optional<WholeNumberRange> near = WholeNumbersNear(side.value, error);
  if (!near) return false;
  for (std::int64_t number = std::max<std::int64_t>(near->first, 0);
       number <= near->last && number < 1'000'000'000'000'000; ++number) {
    ReadNumber(number, used, choices, found);
  }
  return true;
}

void NumberSideSearch::ReadNumber(std::int64_t value, std::uint16_t used,
                                  const DigitChoices& choices, FoundSolutions& found) const {
  std::array<int, 10> digits = digits_;
  std::uint16_t read = tried_mask_;
  for (const int place : places_) {
    const int digit = static_cast<int>(value % 10);
    value /= 10;
    if (place < 0) {
      if (digit != -1 - place) return;
      continue;
    }
    const auto bit = static_cast<std::uint16_t>(1u << place);
    if (read & bit) {
      if (digits[static_cast<std::size_t>(place)] != digit) return;
      continue;
    }
    if ((used & (1u << digit)) ||
        !(choices.allowed[static_cast<std::size_t>(place)] & (1u << digit))) {
      return;
    }
    digits[static_cast<std::size_t>(place)] = digit;
    read |= bit;
    used = static_cast<std::uint16_t>(used | (1u << digit));
  }
  // A value with more digits than the number is not its value.
  if (value != 0) return;
  std::int64_t counter = 0;
  for (std::size_t j = letters_; j-- > 0;) counter = counter * 10 + digits[j];
  found.Add(counter);
}

}  // namespace tsifroslov
