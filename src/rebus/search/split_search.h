// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "rebus/compiled/compiled_rebus.h"
#include "rebus/search/digit_choices.h"
#include "rebus/search/found_solutions.h"
#include "rebus/search/search_share.h"

namespace tsifroslov {

// A rebus whose left minus right is a sum of exactly computed pieces (see
// `CompiledRebus::DifferencePieceLetters`) that fall into two sets of letters with no letter in
// common: left minus right is f(X) + g(Y), so a candidate holds only where f(X) = -g(Y). Each
// set's assignments of distinct digits are tried alone, about P(10, |X|) + P(10, |Y|) of them
// instead of the walk's P(10, |X| + |Y|): the values of the set with fewer are sorted, and each
// assignment of the other meets those with its opposite value whose digits it does not use
// (`A/B-C/D=E/F-G/H+I/J`: 5,040 + 151,200 assignments instead of 3,628,800 candidates).
class SplitSearch {
 public:
  // Nothing unless the rebus's difference is computed piece by piece and its letters split into
  // two such sets whose assignments number at most a sixteenth of the walk's candidates. Leaves
  // every letter at 0.
  static std::optional<SplitSearch> From(CompiledRebus& rebus, std::size_t letters);

  // As `LinearSearch::Find`, but a superset of the candidates that hold: those whose two values
  // meet within their doubles' rounding.
  void Find(CompiledRebus& rebus, const DigitChoices& choices, FoundSolutions& found) const;

  // The assignments the search tries over every digit.
  std::int64_t Assignments() const { return assignments_; }

 private:
  struct Half {
    std::vector<int> letters;
    // By piece of the difference: whether this half computes it.
    std::vector<bool> pieces;
    // The constant and the pieces without letters count in this half.
    bool constant = false;
  };
  // An assignment of the sorted half.
  struct Entry {
    double value = 0;
    std::uint16_t used = 0;  // bit d: digit d is taken
    std::int64_t counter = 0;
  };

  // Entries looked at, about as quick as one assignment together.
  static constexpr unsigned kLooksPerStep = 64;

  SplitSearch() = default;

  // Calls `leaf(used, counter)` for every assignment of distinct digits within `choices` to the
  // half's letters from `index` on, with the rebus holding it; false once `found` is done.
  template <typename Leaf>
  bool EachAssignment(CompiledRebus& rebus, const Half& half, std::size_t index, std::uint16_t used,
                      std::int64_t counter, const DigitChoices& choices, FoundSolutions& found,
                      Leaf& leaf) const;
  // Whether `entries_` holds every assignment of the sorted half that may meet one of the met
  // half's within `choices` (and perhaps some that meet none).
  bool SortedAssignmentsHold(const DigitChoices& choices) const;
  // The half's part of the difference at the rebus's digits, rounded to a double.
  static double Value(const CompiledRebus& rebus, const Half& half);

  Half sorted_;
  Half met_;
  std::int64_t assignments_ = 0;
  // The sorted half's assignments within the choices they were made for, by value.
  mutable std::vector<Entry> entries_;
  mutable std::optional<DigitChoices> sorted_for_;
  // Followed over the met half, where the search spends its time.
  mutable SearchShare share_;
};

}  // namespace tsifroslov
